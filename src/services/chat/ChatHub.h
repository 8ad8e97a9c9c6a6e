#pragma once
// The chat service's state and rules, apart from the network: sessions and their users, presence
// lists and who follows whom, channel subscriptions, private-message routing, and the limits. The
// transport feeds it frames with the time; it answers through a ChatOutbox. One thread at a time.

#include "protocol/chat/ChatFrames.h"
#include "services/auth/RealtimeToken.h"
#include "services/chat/ChatLimits.h"
#include "services/chat/ChatOutbox.h"
#include "services/chat/RateLimiter.h"
#include "services/logging/LogThrottle.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pool::services::chat {

/// The IPv4 address a connection comes from, as the transport gives it.
using PeerAddress = std::uint32_t;

class ChatHub {
  public:
    using Clock = std::chrono::steady_clock;

    /// `appId` empty accepts any application id. `tokens` and `outbox` must outlive the hub.
    ChatHub(ChatLimits limits, std::string appId, const RealtimeToken& tokens, ChatOutbox& outbox);

    /// A new transport connection from `address`; it must send a hello within the limit, and is
    /// closed at once when its address already holds as many connections as it may.
    void open(SessionId id, PeerAddress address, Clock::time_point now);
    /// One frame from a session. `unixNow` (seconds) is for the token's expiry.
    void receive(SessionId id, std::span<const std::uint8_t> frame, Clock::time_point now,
                 std::int64_t unixNow);
    /// The transport lost the session (the client left or timed out).
    void closed(SessionId id);
    /// Closes sessions that have not said hello in time.
    void expireHellos(Clock::time_point now);
    /// Tells every session the service is stopping and forgets them all; the transport then
    /// disconnects them.
    void shutdown();

  private:
    struct Session {
        SessionId id = 0;
        PeerAddress address = 0;
        Clock::time_point openedAt;
        RateLimiter rate;
        std::string userId;  // empty until the hello is accepted
        protocol::chat::StatusUpdate presence;
        std::set<std::string> channels;
        std::set<std::string> following;
    };

    // Connections of one address: all of them, and those still waiting for their hello.
    struct AddressLoad {
        std::size_t connections = 0;
        std::size_t unauthenticated = 0;
    };

    void dispatch(Session& session, protocol::chat::ClientFrame&& frame, std::int64_t unixNow);
    void onHello(Session& session, const protocol::chat::Hello& hello, std::int64_t unixNow);
    // One handler per frame of an authenticated session.
    void handle(Session& session, const protocol::chat::Hello& request);
    void handle(Session& session, const protocol::chat::Subscribe& request);
    void handle(Session& session, const protocol::chat::Unsubscribe& request);
    void handle(Session& session, const protocol::chat::SetStatus& request);
    void handle(Session& session, const protocol::chat::AddFriends& request);
    void handle(Session& session, const protocol::chat::RemoveFriends& request);
    void handle(Session& session, const protocol::chat::SendPrivate& request);

    /// Why the hello cannot be accepted; empty when it can.
    std::string refuseHello(const protocol::chat::Hello& hello, std::int64_t unixNow) const;
    void admit(Session& session, const std::string& userId);
    protocol::chat::StatusUpdate presenceOf(const std::string& userId) const;
    void notifyFollowers(const protocol::chat::StatusUpdate& update);
    void sendTo(std::span<const SessionId> to, const protocol::chat::ServerFrame& frame);
    void sendToOne(SessionId to, const protocol::chat::ServerFrame& frame);
    void kick(Session& session, protocol::chat::CloseReason reason, const std::string& detail);
    void logKick(const Session& session, protocol::chat::CloseReason reason, const std::string& detail);
    /// The frame size limit for a frame starting with `opcode`.
    std::size_t frameLimitFor(std::uint8_t opcode) const;
    /// Drops the session from its address's load.
    void unload(const Session& session);
    /// Drops the session's state; its followers hear it went offline when it was the user's
    /// current session and `reportOffline` is set.
    void forget(SessionId id, bool reportOffline);

    ChatLimits limits_;
    std::string appId_;
    const RealtimeToken& tokens_;
    ChatOutbox& outbox_;
    std::unordered_map<SessionId, Session> sessions_;
    std::unordered_map<std::string, SessionId> users_;
    std::unordered_map<std::string, std::unordered_set<SessionId>> followers_;
    std::unordered_map<std::string, std::unordered_set<SessionId>> channels_;
    std::unordered_map<PeerAddress, AddressLoad> addresses_;
    // Anyone can make the service close connections before hello: their lines are bounded.
    LogThrottle unauthenticatedLog_{1.0, 20.0};
};

}  // namespace pool::services::chat
