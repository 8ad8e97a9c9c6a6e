/*
 * Turns one wait on an epoll descriptor into onReady calls for the sockets behind it. start() arms
 * the wait; each completion handles one batch and arms the next. The batch loop, add() and
 * remove() share their state without a lock, so they must run on one thread.
 */
#include "SocketPoller.h"

#include <asio/post.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace pool::services::rooms {

SocketPoller::SocketPoller(asio::io_context& io) : waitable_(io) {
    int epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (epollFd < 0) throw std::system_error(errno, std::generic_category(), "rooms: cannot create an epoll set");
    waitable_.assign(epollFd);  // the thread's io_context waits until a watched socket is ready
    epollFd_ = epollFd;
}

SocketPoller::~SocketPoller() {
    asio::error_code ignored;
    waitable_.close(ignored);
}

void SocketPoller::start() { wait(); }

void SocketPoller::wait() {
    waitable_.async_wait(asio::posix::stream_descriptor::wait_read, [this](asio::error_code ec) {
        // The destructor's close ends the wait this way; returning here leaves the poller
        // untouched.
        if (ec == asio::error::operation_aborted) return;
        if (ec) return spdlog::error("rooms: waiting on the sockets failed: {}", ec.message());
        handleReady();
        wait();
    });
}

void SocketPoller::handleReady() {
    // The zero timeout never blocks. With 200 sockets ready, 128 are handled now and the next wait
    // completes at once for the rest.
    int ready = ::epoll_wait(epollFd_, events_.data(), static_cast<int>(events_.size()), 0);
    if (ready < 0 && errno != EINTR) spdlog::error("rooms: reading the ready sockets failed: {}", std::strerror(errno));
    handling_ = true;
    for (int i = 0; i < ready; ++i) {
        const auto& event = events_[static_cast<std::size_t>(i)];
        auto* watcher = static_cast<Watcher*>(event.data.ptr);
        if (!removedInBatch_.empty() && std::find(removedInBatch_.begin(), removedInBatch_.end(), watcher) != removedInBatch_.end())
            continue;  // it may be watched by another thread's poller by now
        watcher->onReady(event.events);
    }
    handling_ = false;
    removedInBatch_.clear();
}

bool SocketPoller::add(int fd, std::shared_ptr<Watcher> watcher) {
    epoll_event event{};
    // Edge-triggered: leftover unread bytes raise no new event by themselves, so onReady must
    // drain the socket.
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.ptr = watcher.get();
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) return false;
    // std::move is only a cast here, so get() still sees the pointer.
    watched_.emplace(watcher.get(), std::move(watcher));
    return true;
}

void SocketPoller::remove(int fd, const Watcher* watcher) {
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    auto it = watched_.find(watcher);
    if (it == watched_.end()) return;
    if (handling_) removedInBatch_.push_back(watcher);
    // Holds the reference until a later turn, so a watcher removing itself is not destroyed
    // mid-call.
    asio::post(waitable_.get_executor(), [keep = std::move(it->second)] {});  // the caller may be the watcher
    watched_.erase(it);
}

}  // namespace pool::services::rooms
