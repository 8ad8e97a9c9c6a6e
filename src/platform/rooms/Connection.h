#pragma once
// The client's side of one TCP connection, on the client's I/O thread: connect, hello, read and
// decode frames, write queued frames one batch at a time, keep-alive pings, the server and
// background time-outs. Internal to the client (it brings in Asio).

#include "RoomTypes.h"
#include "WireTap.h"
#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomMessages.h"
#include "protocol/rooms/WireLimits.h"

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace pool::rooms {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    /// Called on the I/O thread: each decoded frame, then once the end of the connection.
    struct Callbacks {
        std::function<void(protocol::rooms::Message)> onMessage;
        std::function<void(DisconnectCause, std::string)> onClosed;
    };

    Connection(asio::io_context& io, ClientTimings timings, protocol::rooms::WireLimits limits, Callbacks callbacks);

    /// Connects and sends the hello frame first. Any thread.
    void open(std::string host, std::uint16_t port, std::string helloFrame);
    /// Queues an encoded frame. Any thread.
    void send(std::string frame);
    /// Writes what is queued, then closes with the cause. Any thread.
    void close(DisconnectCause cause, std::string reason);
    /// Pause state and the background time-out in seconds. Any thread.
    void setPaused(bool paused, double backgroundTimeoutSeconds);
    /// Blocks the caller until every frame queued before it is written, or the wait is over.
    void flush(double waitSeconds);
    /// Records every frame from now on into the tap (none: stop). Any thread.
    void setWireTap(std::shared_ptr<WireTap> tap);
    /// Seconds since the service was last heard (or the connection opened). Any thread.
    double secondsSinceHeard() const;

private:
    using Clock = std::chrono::steady_clock;

    asio::awaitable<void> run(std::string host, std::uint16_t port);
    asio::awaitable<void> keepAlive();
    bool pingDue(Clock::time_point now) const;
    void enqueue(std::string frame);
    void pump();
    bool handleFrame(std::string_view body);
    void finish(DisconnectCause cause, std::string reason);
    void releaseFlushWaiters();

    asio::io_context& io_;
    ClientTimings timings_;
    protocol::rooms::WireLimits limits_;
    Callbacks callbacks_;
    asio::ip::tcp::socket socket_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer keepAliveTimer_;
    protocol::rooms::FrameDecoder decoder_;

    // Everything below lives on the I/O thread.
    std::deque<std::string> queue_;
    std::string writeBuffer_;
    bool connected_ = false;
    bool writing_ = false;
    bool finished_ = false;
    bool closeWhenFlushed_ = false;
    DisconnectCause closeCause_ = DisconnectCause::ClientDisconnect;
    std::string closeReason_;
    Clock::time_point opened_ = Clock::now();
    Clock::time_point lastRead_ = Clock::now();
    Clock::time_point lastWrite_ = Clock::now();
    Clock::time_point lastPing_ = Clock::now();
    Clock::time_point closeRequested_;
    bool paused_ = false;
    Clock::time_point pausedAt_;
    double backgroundTimeout_ = 0;
    std::uint32_t pingToken_ = 0;
    std::vector<std::shared_ptr<std::promise<void>>> flushWaiters_;
    std::shared_ptr<WireTap> tap_;
    std::atomic<Clock::rep> lastHeard_{Clock::now().time_since_epoch().count()};  // lastRead_, for any thread
};

}  // namespace pool::rooms
