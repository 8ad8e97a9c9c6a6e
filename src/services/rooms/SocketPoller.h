#pragma once
// The sockets of one I/O thread, watched by one edge-triggered epoll set that the thread's
// io_context waits on: a ready socket is read until it is empty with no further system call, and
// a whole batch of ready sockets costs one wait. Internal to the service (it brings in Asio).

#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>

#include <sys/epoll.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace pool::services::rooms {

class SocketPoller {
public:
    /// What a watched socket's owner does when the socket is ready.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        /// `events` are epoll's bits (EPOLLIN, EPOLLOUT, EPOLLERR, EPOLLHUP, EPOLLRDHUP).
        virtual void onReady(std::uint32_t events) = 0;
    };

    explicit SocketPoller(asio::io_context& io);
    ~SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    /// Begins waiting; the io_context runs the watchers' calls.
    void start();
    /// Watches `fd` for reading and writing and keeps `watcher` alive until remove(). On the
    /// poller's thread only. False when epoll refuses the descriptor (errno says why).
    bool add(int fd, std::shared_ptr<Watcher> watcher);
    /// Stops watching; the watcher is let go once its caller has returned (a later turn of the
    /// thread), and gets no call for events of the batch being handled. On the poller's thread only.
    void remove(int fd, const Watcher* watcher);
    /// A buffer for reads on this thread, reused by every socket: only one is read at a time.
    std::span<char> readBuffer() { return readBuffer_; }

private:
    void wait();
    void handleReady();

    int epollFd_ = -1;  // owned by waitable_
    asio::posix::stream_descriptor waitable_;
    // A batch's frames are flushed after it: a small batch keeps the first socket's wait short.
    std::array<epoll_event, 128> events_{};
    std::unordered_map<const Watcher*, std::shared_ptr<Watcher>> watched_;
    std::vector<const Watcher*> removedInBatch_;  // their events left in the batch are dropped
    bool handling_ = false;
    std::array<char, 16 * 1024> readBuffer_{};
};

}  // namespace pool::services::rooms
