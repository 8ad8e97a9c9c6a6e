#pragma once
// A member's place in a room. The connection is only the seat's current pipe: a seat that holds
// across drops numbers the room frames it is sent and keeps those not yet acknowledged, so that a
// new connection of the same player can take it back and get what it missed, once and in order;
// and it counts the client's room frames the service handled, so that the client re-sends only the
// rest. Guarded by its room's mutex.

#include "Peer.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace pool::services::rooms {

class Seat {
public:
    using Clock = std::chrono::steady_clock;

    /// `token` empty: a seat that ends with its connection (nothing is numbered or kept).
    Seat(std::int32_t actor, PeerPtr peer, std::string token, std::size_t maxReplayBytes);

    std::int32_t actor() const { return actor_; }
    const std::string& playerName() const { return player_; }
    const std::string& token() const { return token_; }
    bool holdsAcrossDrops() const { return !token_.empty(); }
    /// The connection now; null while the seat is held.
    const PeerPtr& peer() const { return peer_; }
    bool isHeld() const { return peer_ == nullptr; }
    bool isServedBy(const Peer& peer) const { return peer_.get() == &peer; }

    /// Sends a room frame, numbering and keeping it when the seat holds across drops.
    void deliver(std::string_view frame);
    /// The connection dropped: the seat waits until `deadline` for its player.
    void hold(Clock::time_point deadline);
    Clock::time_point heldUntil() const { return heldUntil_; }
    /// Whether the frames after `received` are all still kept.
    bool canReplayAfter(std::uint32_t received) const;
    /// Puts the seat on a new connection and queues to it every kept frame after `received`.
    void resumeOn(PeerPtr peer, std::uint32_t received);
    /// Forgets the frames up to `received` (the client has them).
    void acknowledge(std::uint32_t received);

    /// A room frame of the client's was handled.
    void countHandled() { ++handled_; }
    std::uint32_t handled() const { return handled_; }
    std::uint32_t sent() const { return sent_; }

    /// Whether its player has loaded the match since the room's last start.
    bool hasLoaded() const { return loaded_; }
    void setLoaded(bool loaded) { loaded_ = loaded; }

private:
    std::int32_t actor_;
    std::string player_;
    std::string token_;
    std::size_t maxReplayBytes_;
    PeerPtr peer_;
    std::deque<std::string> kept_;  // the frames numbered firstKept_, firstKept_ + 1, ... sent_
    std::uint32_t firstKept_ = 1;
    std::size_t keptBytes_ = 0;
    std::uint32_t sent_ = 0;
    std::uint32_t handled_ = 0;
    bool loaded_ = false;
    Clock::time_point heldUntil_{};
};

}  // namespace pool::services::rooms
