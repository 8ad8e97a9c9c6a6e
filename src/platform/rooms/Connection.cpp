// Sections: the public calls (posted to the I/O thread), connecting and reading, writing, the
// keep-alive and the end.
#include "Connection.h"

#include "protocol/rooms/RoomCodec.h"

#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <array>

namespace pool::rooms {

namespace proto = protocol::rooms;

namespace {

// Rounds toward zero to the clock's own tick, so fractions of a second survive: 0.05 becomes 50
// ms.
std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Translates the service's close code into the cause handed to onClosed. Several codes share one
// cause, and a number that matches no case falls out of the switch and counts as ProtocolError, so
// a code added to the protocol needs a case here to be told apart.
DisconnectCause causeOf(std::int32_t closeCode) {
    switch (static_cast<proto::CloseCode>(closeCode)) {
        case proto::CloseCode::AuthenticationFailed: return DisconnectCause::AuthenticationFailed;
        case proto::CloseCode::LimitExceeded:
        case proto::CloseCode::TooManyEvents:
        case proto::CloseCode::SlowConsumer: return DisconnectCause::LimitExceeded;
        case proto::CloseCode::Timeout: return DisconnectCause::ServerTimeout;
        case proto::CloseCode::ServerShutdown: return DisconnectCause::ServerShutdown;
        case proto::CloseCode::ServerFull: return DisconnectCause::ServerFull;
        case proto::CloseCode::ProtocolError: return DisconnectCause::ProtocolError;
        case proto::CloseCode::SeatResumedElsewhere: return DisconnectCause::ConnectionLost;
    }
    return DisconnectCause::ProtocolError;
}

}  // namespace

// Starts nothing: the loops need shared_from_this(), which works only once a shared_ptr owns the
// object, so work begins in open(). The io_context must outlive the connection, since the socket,
// resolver and timer are bound to it.
Connection::Connection(asio::io_context& io, ClientTimings timings, proto::WireLimits limits, Callbacks callbacks)
    : io_(io),
      timings_(timings),
      limits_(limits),
      callbacks_(std::move(callbacks)),
      socket_(io),
      resolver_(io),
      keepAliveTimer_(io),
      decoder_(limits.maxFrameBytes) {}

// ---------------------------------------------------------------- public calls

void Connection::open(std::string host, std::uint16_t port, std::string helloFrame) {
    // Everything below runs on the I/O thread, as do the other posted calls, which is why the
    // queue and the flags need no lock.
    asio::post(io_, [self = shared_from_this(), host = std::move(host), port, hello = std::move(helloFrame)]() mutable {
        self->opened_ = Clock::now();
        // There is no connection yet, so the hello just waits in the queue; frames sent after
        // open() line up behind it, and run() starts the writing once connected.
        self->enqueue(std::move(hello));
        // The lambdas hold the connection alive for as long as its loops run.
        asio::co_spawn(self->io_, [self, host = std::move(host), port] { return self->run(host, port); }, asio::detached);
        asio::co_spawn(self->io_, [self] { return self->keepAlive(); }, asio::detached);
    });
}

// Frames keep the order of the calls. One that arrives after the end, or after close() took
// effect, is dropped without notice.
void Connection::send(std::string frame) {
    asio::post(io_, [self = shared_from_this(), frame = std::move(frame)]() mutable { self->enqueue(std::move(frame)); });
}

// A graceful end: what is already queued still goes out, then pump() finishes with the cause
// stored here. The first close wins; a later one changes neither cause nor reason.
void Connection::close(DisconnectCause cause, std::string reason) {
    asio::post(io_, [self = shared_from_this(), cause, reason = std::move(reason)]() mutable {
        if (self->finished_ || self->closeWhenFlushed_) return;
        self->closeWhenFlushed_ = true;
        self->closeCause_ = cause;
        self->closeReason_ = std::move(reason);
        self->closeRequested_ = Clock::now();
        // With nothing to flush, or no connection to flush into, no write handler would come to
        // finish the job, so it ends here. Frames queued before connecting are discarded in that
        // case.
        if (!self->connected_ || (!self->writing_ && self->queue_.empty()))
            self->finish(self->closeCause_, self->closeReason_);
    });
}

void Connection::setPaused(bool paused, double backgroundTimeoutSeconds) {
    asio::post(io_, [self = shared_from_this(), paused, backgroundTimeoutSeconds] {
        // Only the change from running to paused starts the clock; repeating the pause updates the
        // timeout but does not extend the time already spent.
        if (paused && !self->paused_) self->pausedAt_ = Clock::now();
        self->paused_ = paused;
        self->backgroundTimeout_ = backgroundTimeoutSeconds;
    });
}

// Blocks the caller until the queue is written, the connection ends or the time runs out, so
// returning is no proof that the frames were sent. Call it from a thread other than the I/O
// thread, which has to run the posted check meanwhile.
void Connection::flush(double waitSeconds) {
    // Shared, because after a timed-out wait the waiter list still holds the promise and fulfils
    // it later.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    asio::post(io_, [self = shared_from_this(), done] {
        if (self->finished_ || (!self->writing_ && self->queue_.empty()))
            done->set_value();
        else
            self->flushWaiters_.push_back(done);
    });
    future.wait_for(seconds(waitSeconds));
}

void Connection::setWireTap(std::shared_ptr<WireTap> tap) {
    asio::post(io_, [self = shared_from_this(), tap = std::move(tap)]() mutable { self->tap_ = std::move(tap); });
}

// Callable from any thread: it reads only the atomic tick count that run() stores after each read.
// Relaxed order is enough as no other data is published with it.
double Connection::secondsSinceHeard() const {
    Clock::time_point heard{Clock::duration(lastHeard_.load(std::memory_order_relaxed))};
    return std::chrono::duration<double>(Clock::now() - heard).count();
}

// ---------------------------------------------------------------- connecting and reading

asio::awaitable<void> Connection::run(std::string host, std::uint16_t port) {
    asio::error_code ec;
    auto endpoints = co_await resolver_.async_resolve(host, std::to_string(port), asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) co_await asio::async_connect(socket_, endpoints, asio::redirect_error(asio::use_awaitable, ec));
    // finish() may have run during either wait, for instance on the connect timeout; the socket is
    // then closed and must not be used.
    if (finished_) co_return;
    if (ec) {
        finish(DisconnectCause::ConnectFailed, "cannot reach the room service: " + ec.message());
        co_return;
    }
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    connected_ = true;
    // Starts the server timeout at the moment of connecting, before any byte has arrived.
    lastRead_ = Clock::now();
    pump();

    std::array<char, 16 * 1024> buffer;
    while (!finished_) {
        std::size_t n = co_await socket_.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        if (finished_) break;
        if (ec) {
            finish(DisconnectCause::ConnectionLost, "the connection broke: " + ec.message());
            break;
        }
        lastRead_ = Clock::now();
        lastHeard_.store(lastRead_.time_since_epoch().count(), std::memory_order_relaxed);
        decoder_.feed({buffer.data(), n});
        // One read may hold several frames or only part of one, so the decoder is drained each
        // time. Complete frames are handled before its failure is looked at.
        while (auto body = decoder_.next())
            if (!handleFrame(*body)) co_return;
        if (decoder_.failed()) finish(DisconnectCause::ProtocolError, decoder_.error());
    }
}

// Returns false when the frame ended the connection; finish() has then been called and the caller
// must stop reading.
bool Connection::handleFrame(std::string_view body) {
    if (tap_) tap_->received(body);
    auto decoded = proto::decodeBody(body, limits_);
    if (!decoded) {
        finish(DisconnectCause::ProtocolError, "a frame from the service did not decode: " + decoded.error);
        return false;
    }
    if (const auto* closing = std::get_if<proto::Closing>(&*decoded.message)) {
        finish(causeOf(closing->code), closing->reason);
        return false;
    }
    // A pong needs no handling: its arrival has already moved lastRead_, which is all the
    // keep-alive looks at.
    if (!std::holds_alternative<proto::Pong>(*decoded.message)) callbacks_.onMessage(std::move(*decoded.message));
    return true;
}

// ---------------------------------------------------------------- writing

void Connection::enqueue(std::string frame) {
    if (finished_ || closeWhenFlushed_) return;
    if (tap_) tap_->sent(frame);
    queue_.push_back(std::move(frame));
    pump();
}

// Keeps a single write in flight. If B and C are queued while A is being written, their calls
// return at the guard, and A's handler calls pump() again, which sends B and C joined in one
// write.
void Connection::pump() {
    if (!connected_ || writing_ || finished_) return;
    // Reached with no write in flight, so everything queued has been handed to the socket: flush()
    // callers can go on, and a pending close can complete.
    if (queue_.empty()) {
        releaseFlushWaiters();
        if (closeWhenFlushed_) finish(closeCause_, closeReason_);
        return;
    }
    writeBuffer_.clear();
    for (auto& frame : queue_) writeBuffer_ += frame;
    queue_.clear();
    writing_ = true;
    // The buffer must stay untouched until the handler runs, hence the member writeBuffer_ and the
    // captured self that keeps it alive.
    asio::async_write(socket_, asio::buffer(writeBuffer_), [self = shared_from_this()](asio::error_code ec, std::size_t) {
        self->writing_ = false;
        if (self->finished_) return;
        if (ec) return self->finish(DisconnectCause::ConnectionLost, "the connection broke: " + ec.message());
        self->lastWrite_ = Clock::now();
        self->pump();
    });
}

// ---------------------------------------------------------------- keep-alive and the end

asio::awaitable<void> Connection::keepAlive() {
    // Ticks at least twice per ping interval and at most 50 ms apart: an interval of 5 s gives 50
    // ms, one of 0.06 s gives 30 ms.
    auto tick = seconds(std::min(timings_.pingIntervalSeconds / 2, 0.05));
    while (!finished_) {
        keepAliveTimer_.expires_after(tick);
        asio::error_code ignored;
        co_await keepAliveTimer_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        if (finished_) break;
        auto now = Clock::now();
        if (!connected_) {
            if (now - opened_ > seconds(timings_.connectTimeoutSeconds))
                finish(DisconnectCause::ConnectFailed, "the room service did not answer the connection in time");
            continue;
        }
        double background = backgroundTimeout_ > 0 ? backgroundTimeout_ : timings_.defaultBackgroundTimeoutSeconds;
        // Limits the flush of a closing connection to about a second, so a peer that does not read
        // cannot hold it open. Tested first, so the requested cause wins over a timeout due on the
        // same tick.
        if (closeWhenFlushed_ && now - closeRequested_ > seconds(1.0)) {
            finish(closeCause_, closeReason_);
        } else if (now - lastRead_ > seconds(timings_.serverTimeoutSeconds)) {
            finish(DisconnectCause::ServerTimeout, "the room service stopped answering");
        } else if (paused_ && now - pausedAt_ > seconds(background)) {
            finish(DisconnectCause::BackgroundTimeout, "the application stayed paused too long");
        } else if (pingDue(now)) {
            lastPing_ = now;
            enqueue(proto::encodeFrame(proto::Ping{++pingToken_}));
        }
    }
}

// A ping when nothing was sent for an interval, and also when nothing was heard: the service
// answers only pings, so a client that streams to a silent room would otherwise hear nothing and
// count the service as gone. At most one ping an interval.
bool Connection::pingDue(Clock::time_point now) const {
    // With an interval of 5 s, a last ping and last read 6 s ago and a write 1 s ago, nothingSent
    // is false but nothingHeard is true, so a ping is due.
    const auto interval = seconds(timings_.pingIntervalSeconds);
    if (now - lastPing_ < interval) return false;
    const bool nothingSent = now - lastWrite_ >= interval && !writing_ && queue_.empty();
    const bool nothingHeard = now - lastRead_ >= interval;
    return nothingSent || nothingHeard;
}

void Connection::releaseFlushWaiters() {
    for (auto& waiter : flushWaiters_) waiter->set_value();
    flushWaiters_.clear();
}

// The one way out for every ending; the guard makes onClosed run at most once, with the first
// cause.
void Connection::finish(DisconnectCause cause, std::string reason) {
    if (finished_) return;
    // Set before anything is cancelled, because the handlers and loops woken by the cancelling
    // test it to stop quietly. As they return they let go of their hold on the connection.
    finished_ = true;
    asio::error_code ignored;
    resolver_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    keepAliveTimer_.cancel();
    queue_.clear();
    // Frees threads blocked in flush() before the callback runs, as the dropped frames will never
    // be written.
    releaseFlushWaiters();
    callbacks_.onClosed(cause, std::move(reason));
}

}  // namespace pool::rooms
