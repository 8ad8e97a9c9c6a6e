#pragma once
// One client connection, served by one I/O thread: a read loop that decodes and handles frames in
// order, an outgoing byte queue that any thread appends to and the session's own thread flushes
// with one send per flush, and a watchdog for the hello and read time-outs. Events are relayed
// from the sender's bytes without decoding them. Internal to the service (it brings in Asio).

#include "Lobby.h"
#include "Peer.h"
#include "RateLimiter.h"
#include "RoomServiceConfig.h"
#include "protocol/rooms/EventPassThrough.h"
#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomMessages.h"
#include "services/auth/RealtimeToken.h"
#include "services/logging/LogThrottle.h"

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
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
};

class Session : public Peer, public std::enable_shared_from_this<Session> {
public:
    Session(asio::ip::tcp::socket socket, SessionContext& context);

    /// Starts the loops; the session keeps itself alive until its connection ends.
    void start();
    void deliver(std::string_view frame) override;
    const std::string& playerName() const override { return userId_; }
    /// Sends a closing frame, then closes the connection once it is out (or after the grace time).
    void closeWith(protocol::rooms::CloseCode code, const std::string& reason);

private:
    using Clock = std::chrono::steady_clock;
    using ReadBuffer = std::array<char, 4096>;

    asio::awaitable<void> readLoop();
    asio::awaitable<void> drainUntilClosed(ReadBuffer& buffer);
    asio::awaitable<void> watchdog();
    // Handles one frame; false once the connection is closing.
    bool handleBody(std::string_view body, Clock::time_point now);
    bool allowFrame(Clock::time_point now);
    void relayRaw(const protocol::rooms::RawEvent& event);
    void handle(const protocol::rooms::Message& message);
    void onHello(const protocol::rooms::Hello& hello);
    bool authenticates(const protocol::rooms::Hello& hello) const;
    void onJoin(const protocol::rooms::Message& request);
    void onLeave();
    void onSetProperties(const protocol::rooms::SetRoomProperties& request);
    void onRaiseEvent(const protocol::rooms::RaiseEvent& request);
    void failNotInRoom(protocol::rooms::Operation operation);
    void logClosing(const std::string& who, const std::string& reason);
    void postFlush();
    void flush();
    bool moreToFlush();
    void writeRest(std::size_t offset);
    void finishSending();
    void hardClose();
    void release();

    SessionContext& context_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer watchdogTimer_;
    protocol::rooms::FrameDecoder decoder_;
    RateLimiter limiter_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point lastFrame_ = Clock::now();  // the last complete frame: bytes alone do not keep a client alive

    // The session's own thread only.
    bool authenticated_ = false;
    std::string userId_;
    std::string claimedUserId_;  // of a refused hello, for the log line
    std::string lobbyKey_;
    Membership membership_;
    bool closed_ = false;
    bool released_ = false;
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
