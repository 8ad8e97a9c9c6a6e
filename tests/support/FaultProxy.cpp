/*
 * Relays TCP bytes on a single thread that loops over poll and alone touches the list of
 * connections while it runs. Bytes read from one socket go into a queue for the opposite socket,
 * stamped with the time they fall due, and a later step of the same loop writes out what is due.
 * The public methods only set or read atomics, so a request takes effect when the loop next looks
 * at it, usually within the 10 ms poll timeout. The listening socket is open before the thread
 * starts, so clients can connect as soon as the constructor returns.
 */
#include "support/FaultProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pool::testing {

namespace {

using Clock = std::chrono::steady_clock;

int listenOnLoopback() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("fault proxy: no socket");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays zero, which lets the system choose a free one; portOf reads it back after the
    // bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("fault proxy: cannot listen");
    }
    return fd;
}

std::uint16_t portOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Returns -1 instead of throwing, so a service that is down costs one client its connection and
// the relay loop goes on.
int connectTo(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // Without this, small chunks could be held back to be merged, adding a delay the test did
        // not ask for.
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
}

// Bytes read from one end, waiting to be written to the other at `due`.
struct Chunk {
    std::string bytes;
    Clock::time_point due;
};

// One relayed connection: the client's socket and the service's, and what waits for each.
struct Pair {
    int client = -1;
    int service = -1;
    std::deque<Chunk> toService, toClient;
    // Marks the pair for removal at the end of the pass. It is not erased on the spot because the
    // loops that set this are still walking the list.
    bool closing = false;
    // There is no destructor that does this, so it must be called before a pair is dropped or its
    // sockets leak. Resetting both to -1 makes a second call harmless.
    void close() {
        if (client >= 0) ::close(client);
        if (service >= 0) ::close(service);
        client = service = -1;
    }
};

}  // namespace

struct FaultProxy::Impl {
    // Members are initialised in the order they are declared, so listener is ready when listenPort
    // is read from it. The thread starts in the body, once every member it uses exists.
    explicit Impl(std::uint16_t target) : targetPort(target), listener(listenOnLoopback()), listenPort(portOf(listener)) {
        thread = std::thread([this] { run(); });
    }
    ~Impl() {
        // The flag ends the loop and the join waits for it; only then may this thread touch the
        // pairs.
        stopping = true;
        thread.join();
        for (auto& pair : pairs) pair.close();
        ::close(listener);
    }

    void run() {
        while (!stopping) {
            // exchange takes the request and clears it in one step, so a cut asked for meanwhile
            // is kept for the next pass. This comes before the blackhole check, so a cut works
            // during a blackhole too. Queued bytes go with their pairs.
            if (cutRequested.exchange(false)) {
                for (auto& pair : pairs) pair.close();
                pairs.clear();
                open = 0;
            }
            // Read once per pass, so that the choice of sockets and the skip below agree even if
            // the setting changes in between. While holding, nothing is watched and poll serves as
            // a 10 ms pause.
            bool holding = blackhole.load();
            std::vector<pollfd> watched;
            if (!holding) watched.push_back({listener, POLLIN, 0});
            for (auto& pair : pairs) {
                if (holding) break;
                watched.push_back({pair.client, POLLIN, 0});
                watched.push_back({pair.service, POLLIN, 0});
            }
            ::poll(watched.data(), watched.size(), 10);
            // Skips writing as well, so queued chunks stay. Their due times keep passing, and
            // overdue ones go out in the first pass after the blackhole ends.
            if (holding) continue;
            for (const auto& w : watched) {
                // Hang-ups and errors are reported without being asked for. They go to relayFrom
                // too, where recv turns them into an end or an error.
                if (!(w.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (w.fd == listener) accept();
                else relayFrom(w.fd);
            }
            writeDue();
            // Sockets are closed only here, after the watched list is done with. Closing earlier
            // would let a newly accepted connection reuse a descriptor number still waiting in
            // that list.
            pairs.remove_if([](Pair& p) {
                if (!p.closing) return false;
                p.close();
                return true;
            });
            open = static_cast<int>(pairs.size());
        }
    }

    void accept() {
        int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) return;
        // The target is read for each new connection, so setTarget leaves existing pairs where
        // they are.
        int service = connectTo(targetPort);
        if (service < 0) {
            ::close(client);
            return;
        }
        int yes = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Pair pair;
        pair.client = client;
        pair.service = service;
        pairs.push_back(std::move(pair));
        // Reached only when the service answered; a client turned away above is not counted.
        ++accepted;
    }

    void relayFrom(int fd) {
        for (auto& pair : pairs) {
            if (pair.closing || (fd != pair.client && fd != pair.service)) continue;
            char buffer[16 * 1024];
            // Never blocks, since a wait here would stall every other connection on this thread.
            ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
                // writeDue passes over closing pairs, so chunks still queued for either side are
                // discarded.
                pair.closing = true;  // one end went: the other goes too
                return;
            }
            auto& queue = fd == pair.client ? pair.toService : pair.toClient;
            queue.push_back({std::string(buffer, static_cast<std::size_t>(n)), Clock::now() + delay()});
            return;
        }
    }

    void writeDue() {
        auto now = Clock::now();
        for (auto& pair : pairs) {
            if (pair.closing) continue;
            for (auto [queue, fd] : {std::pair{&pair.toService, pair.service}, std::pair{&pair.toClient, pair.client}}) {
                // Only the front is examined, which keeps the bytes in order when the delay is
                // lowered: a chunk due at 100 ms holds back a later one due at 10 ms.
                while (!queue->empty() && queue->front().due <= now) {
                    // Blocking writes: a test's peers read, and the chunks are small.
                    const std::string& bytes = queue->front().bytes;
                    std::size_t done = 0;
                    while (done < bytes.size()) {
                        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns
                        // a vanished peer into an error return instead of a SIGPIPE that would end
                        // the test process.
                        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                        if (n <= 0) {
                            pair.closing = true;
                            break;
                        }
                        done += static_cast<std::size_t>(n);
                    }
                    // Must follow the loop, because bytes refers to the string inside this front
                    // chunk.
                    queue->pop_front();
                    if (pair.closing) break;
                }
            }
        }
    }

    std::chrono::milliseconds delay() const { return std::chrono::milliseconds(delayMs.load()); }

    std::atomic<std::uint16_t> targetPort;
    const int listener;
    const std::uint16_t listenPort;
    std::atomic<bool> stopping = false;
    std::atomic<bool> cutRequested = false;
    std::atomic<bool> blackhole = false;
    std::atomic<long> delayMs = 0;
    std::atomic<int> accepted = 0;
    std::atomic<int> open = 0;
    std::list<Pair> pairs;  // the proxy's thread only
    std::thread thread;
};

FaultProxy::FaultProxy(std::uint16_t targetPort) : impl_(std::make_unique<Impl>(targetPort)) {}
FaultProxy::~FaultProxy() = default;

std::uint16_t FaultProxy::port() const { return impl_->listenPort; }
// Returns before the connections are closed; the proxy's thread does that on its next pass.
void FaultProxy::cut() { impl_->cutRequested = true; }
void FaultProxy::setBlackhole(bool on) { impl_->blackhole = on; }
void FaultProxy::setTarget(std::uint16_t targetPort) { impl_->targetPort = targetPort; }
// Applies to chunks read from now on; those already queued keep their due time.
void FaultProxy::setDelay(std::chrono::milliseconds delay) { impl_->delayMs = delay.count(); }
int FaultProxy::connectionsAccepted() const { return impl_->accepted.load(); }
int FaultProxy::connectionsOpen() const { return impl_->open.load(); }

}  // namespace pool::testing
