#pragma once
// One client connection, served by one I/O thread at a time: its socket is watched by the thread's
// poller, read until empty whenever it is ready, and its frames decoded and handled in order; an
// outgoing byte queue that any thread appends to and the session's own thread flushes with one send
// per flush; and a watchdog for the hello and read time-outs. Events are relayed from the sender's
// bytes without decoding them. A session that joins a room moves to the room's thread, so that a
// relay is a queue append and a send on one thread. Internal to the service (it brings in Asio).

#include "Lobby.h"
#include "Peer.h"
#include "RateLimiter.h"
#include "RoomServiceConfig.h"
#include "SocketPoller.h"
#include "protocol/rooms/EventPassThrough.h"
#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomMessages.h"
#include "services/auth/RealtimeToken.h"
#include "services/logging/LogThrottle.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pool::services::rooms {

class Session;

/// Every live session, to count them and to close them all on stop.
class SessionRegistry {
public:
    void add(const std::shared_ptr<Session>& session);
    void remove(const Session* session);
    std::size_t count() const;
    /// Closes every session with the given code and reason.
    void closeAll(protocol::rooms::CloseCode code, const std::string& reason);

private:
    mutable std::mutex mutex_;
    std::unordered_map<const Session*, std::weak_ptr<Session>> sessions_;
};

/// What every session shares.
struct SessionContext {
    const RoomServiceConfig& config;
    Lobby& lobby;
    const RealtimeToken& tokens;
    SessionRegistry& registry;
    const ServiceClock& clock;
    /// Bounds the lines about connections closed before they authenticated: anyone can cause them.
    LogThrottle& unauthenticatedLog;
    /// Connections served at once: the configured cap, or less when the open-file limit is lower.
    std::size_t connectionCap = 0;
    /// The I/O threads' contexts and socket pollers, by thread number; a session moves between them.
    const std::vector<std::unique_ptr<asio::io_context>>* ioThreads = nullptr;
    const std::vector<std::unique_ptr<SocketPoller>>* pollers = nullptr;
};

class Session : public Peer, public SocketPoller::Watcher, public std::enable_shared_from_this<Session> {
public:
    /// Takes over `socket`, a connected non-blocking TCP socket; `thread` is the I/O thread to
    /// serve it first.
    Session(int socket, SessionContext& context, std::size_t thread);
    ~Session() override;

    /// Starts reading and the watchdog; the session's poller keeps it alive until its connection ends.
    void start();
    void onReady(std::uint32_t events) override;
    void deliver(std::string_view frame) override;
    const std::string& playerName() const override { return userId_; }
    std::size_t ioThread() const override { return thread_.load(std::memory_order_acquire); }
    bool holdsSeats() const override { return holdsSeats_.load(std::memory_order_acquire); }
    void seatTakenOver() override;
    /// Sends a closing frame, then closes the connection once it is out (or after the grace time).
    void closeWith(protocol::rooms::CloseCode code, const std::string& reason);

private:
    using Clock = std::chrono::steady_clock;

    // Starts reading on the session's own thread: first the frames already received, then the socket.
    void beginReading();
    void readReady();
    // Handles the frames read so far, moving to the room's thread after a join; false once the
    // session has moved (the new thread goes on reading).
    bool handleReadFrames();
    // Handles the whole frames received so far; false once the connection is closing.
    bool handleFrames(Clock::time_point now);
    void armWatchdog();
    void onWatchdog(unsigned generation);
    // Handles one frame; false once the connection is closing.
    bool handleBody(std::string_view body, Clock::time_point now);
    bool allowFrame(Clock::time_point now);
    void relayRaw(const protocol::rooms::RawEvent& event);
    void handle(const protocol::rooms::Message& message);
    void onHello(const protocol::rooms::Hello& hello);
    bool authenticates(const protocol::rooms::Hello& hello) const;
    void onJoin(const protocol::rooms::Message& request);
    void onLeave();
    void onHoldSeats();
    void onResume(const protocol::rooms::ResumeSeat& request);
    void onAck(const protocol::rooms::Ack& ack);
    void onSetProperties(const protocol::rooms::SetRoomProperties& request);
    void onMatchLoaded();
    void onRaiseEvent(const protocol::rooms::RaiseEvent& request);
    void failNotInRoom(protocol::rooms::Operation operation);
    void logClosing(const std::string& who, const std::string& reason);
    // Moves the connection to the thread moveTo_ names; false when it cannot go now.
    bool moveToRoomThread();
    bool onOwnThread() const;
    asio::io_context& ioContext(std::size_t thread) const { return *(*context_.ioThreads)[thread]; }
    SocketPoller& poller() const { return *(*context_.pollers)[ioThread()]; }
    // Runs the member function on the session's own thread, following it when it moved meanwhile.
    void postToOwnThread(void (Session::*member)());
    void cancelWatchdog();
    void postFlush();
    void flush();
    bool moreToFlush();
    void writeRest(std::size_t offset);
    void continueWriting();
    void finishSending();
    void hardClose();
    void release();

    SessionContext& context_;
    // The I/O thread serving the connection: changed only by that thread, once the socket and the
    // timer belong to the new one; read by any thread to post there.
    std::atomic<std::size_t> thread_;
    int socket_ = -1;  // the session's own thread only; -1 once closed
    std::optional<asio::steady_timer> watchdogTimer_;
    std::atomic<unsigned> watchdogGeneration_ = 0;  // a wait begun on a thread the session left is ignored
    protocol::rooms::FrameDecoder decoder_;
    RateLimiter limiter_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point lastFrame_ = Clock::now();  // the last complete frame: bytes alone do not keep a client alive

    // The session's own thread only.
    bool authenticated_ = false;
    std::atomic<bool> holdsSeats_ = false;
    std::string userId_;
    std::string claimedUserId_;  // of a refused hello, for the log line
    std::string lobbyKey_;
    Membership membership_;
    bool closed_ = false;
    bool released_ = false;  // out of its room and the registry: what the client sends is read and dropped
    bool writingRest_ = false;                 // a flush waits for the client to read: the socket cannot move
    std::size_t writeOffset_ = 0;              // how much of writing_ is out, while writingRest_
    std::optional<std::size_t> moveTo_;        // the room's thread, after a join from another
    std::string frameScratch_;  // a relayed frame or a pong being built; keeps its capacity
    std::string writing_;       // the bytes of the flush in progress; keeps its capacity

    // The outgoing queue, filled from any thread.
    std::mutex queueMutex_;
    std::string pending_;            // frames queued since the last flush took them
    std::size_t inFlightBytes_ = 0;  // taken by the flush in progress
    bool flushPosted_ = false;       // a flush is posted or writing; it looks at the queue again when done
    std::atomic<bool> closing_ = false;  // written under the mutex; no frame is queued once set
    Clock::time_point closingSince_;
    std::string logName_;  // the user id, for log lines written from any thread
};

}  // namespace pool::services::rooms
