/*
 * Passes bytes between pairs of loopback connections without looking at them. An accepting thread
 * reads the room number each connection opens with, keeps the first end waiting and joins it to
 * the second, then hands both to the epoll set of one relay thread. That thread looks up the other
 * end in partner_, a table indexed by descriptor, and sends on what it received. Paired sockets
 * stay open until stop(), so a descriptor number in the table is not reused while the threads run.
 */
#include "FloorRelay.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <string>

namespace pool::bench {

namespace {

// The soft limit lies above every descriptor number the process can be given while it holds, which
// makes it the size of the partner_ table.
int descriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<int>(limit.rlim_cur);
}

// The stream may deliver the bytes in pieces, so this gathers until all have come; false means the
// connection ended or failed first.
bool readExactly(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::recv(fd, bytes, size, 0);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FloorRelay::FloorRelay(int threads)
    : descriptors_(static_cast<std::size_t>(descriptorLimit())), partner_(std::make_unique<std::atomic<int>[]>(descriptors_)) {
    // -1 marks a descriptor without a partner; stop() relies on it to tell which ones to close.
    for (std::size_t fd = 0; fd < descriptors_; ++fd) partner_[fd] = -1;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 4096) != 0)
        throw std::runtime_error("the floor relay cannot listen on loopback");
    // No port was set before the bind, so the system picked a free one; it is read back here for
    // the clients.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int t = 0; t < threads; ++t) epollFds_.push_back(::epoll_create1(0));
    for (int fd : epollFds_) threads_.emplace_back([this, fd] { relayLoop(fd); });
    threads_.emplace_back([this] { acceptLoop(); });
}

FloorRelay::~FloorRelay() { stop(); }

void FloorRelay::stop() {
    // The exchange lets just one call do the work, so the destructor may follow an explicit
    // stop().
    if (stopping_.exchange(true)) return;
    ::shutdown(listenFd_, SHUT_RDWR);
    // The shutdown above wakes the blocked accept, and the relay loops look at stopping_ at least
    // every 100 ms when idle. Nothing is closed before all have ended, as they still use the
    // descriptors.
    for (auto& t : threads_) t.join();
    ::close(listenFd_);
    for (int fd : epollFds_) ::close(fd);
    for (std::size_t fd = 0; fd < descriptors_; ++fd)
        if (partner_[fd] >= 0) ::close(static_cast<int>(fd));
    for (auto& [room, fd] : waiting_) ::close(fd);
}

void FloorRelay::acceptLoop() {
    while (!stopping_) {
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        if (static_cast<std::size_t>(fd) >= descriptors_) {
            ::close(fd);
            continue;
        }
        pairUp(fd);
    }
}

// Runs on the accepting thread alone, and stop() reads waiting_ only after joining it, so the map
// needs no lock.
void FloorRelay::pairUp(int fd) {
    std::uint32_t room = 0;
    if (!readExactly(fd, &room, sizeof room)) return static_cast<void>(::close(fd));
    auto other = waiting_.find(room);
    // The first end of a room gets no answer yet; its ready byte comes once the second has
    // arrived.
    if (other == waiting_.end()) return static_cast<void>(waiting_.emplace(room, fd));
    int first = other->second;
    waiting_.erase(other);
    // Both directions are entered before either socket joins epoll, since the relay thread may
    // look up the partner at the first event.
    partner_[static_cast<std::size_t>(fd)] = first;
    partner_[static_cast<std::size_t>(first)] = fd;
    // Both ends go to the same thread, chosen by room: with 4 threads, room 7 falls to number 3.
    int epollFd = epollFds_[room % epollFds_.size()];
    for (int end : {first, fd}) {
        int one = 1;
        ::setsockopt(end, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLET;
        event.data.fd = end;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, end, &event);
        char ready = 1;
        ::send(end, &ready, 1, MSG_NOSIGNAL);
    }
    ++paired_;
}

void FloorRelay::relayLoop(int epollFd) {
    std::array<epoll_event, 512> events{};
    std::array<char, 4096> buffer{};
    while (!stopping_) {
        // The timeout lets a loop without traffic notice stopping_.
        int ready = ::epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), 100);
        for (int i = 0; i < ready; ++i) {
            int fd = events[static_cast<std::size_t>(i)].data.fd;
            int to = partner_[static_cast<std::size_t>(fd)];
            // Edge-triggered: read until a read comes back short, which empties the socket.
            for (;;) {
                ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (n <= 0) break;
                // A send that takes fewer bytes, or none because the receiver's buffer is full, is
                // counted and not repeated, so one slow receiver does not hold up the thread's
                // other rooms.
                if (::send(to, buffer.data(), static_cast<std::size_t>(n), MSG_DONTWAIT | MSG_NOSIGNAL) != n) ++shortSends_;
                if (static_cast<std::size_t>(n) < buffer.size()) break;
            }
        }
    }
}

}  // namespace pool::bench
