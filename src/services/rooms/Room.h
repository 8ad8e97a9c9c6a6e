#pragma once
// One room: its options, properties and members. Every method expects the caller to hold mutex();
// the Lobby takes it.

#include "Peer.h"
#include "Seat.h"
#include "protocol/rooms/RoomMessages.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pool::services::rooms {

/// The stakes of the room's current match while the back-end holds them.
struct StakeState {
    std::int32_t match = 0;
    std::string matchId;                 // the back-end's id of the match
    std::vector<std::string> players;    // who staked, by player id
    bool open = false;                   // taken; false while the back-end is asked
    bool abandoned = false;              // a member left before the stakes were taken
    std::map<std::string, std::string> reports;  // player id → the winner it reported
};

class Room : public std::enable_shared_from_this<Room> {
public:
    Room(std::string lobbyKey, std::string name, protocol::rooms::RoomOptions options)
        : lobbyKey_(std::move(lobbyKey)), name_(std::move(name)), options_(std::move(options)) {}

    /// Guards everything below.
    std::mutex& mutex() const { return mutex_; }

    const std::string& lobbyKey() const { return lobbyKey_; }
    const std::string& name() const { return name_; }
    bool isEmpty() const { return members_.empty(); }
    bool isFull() const { return static_cast<std::int32_t>(members_.size()) >= options_.maxPlayers; }

    /// Why a player cannot join by name, or nothing when it can.
    std::optional<protocol::rooms::FailureCode> joinRefusal() const;
    /// A random join may enter: visible, open, not full, and every expected value lobby-listed and equal.
    bool matches(const protocol::rooms::Properties& expected) const;

    /// The I/O thread the room keeps its members on: its first member's. Set once, by the first add().
    std::size_t ioThread() const { return ioThread_; }
    /// Whether some member is served by another thread than the room's (while it moves there).
    bool spansThreads() const;

    /// Adds a member; a non-empty token makes its seat hold across drops.
    std::shared_ptr<Seat> add(PeerPtr peer, std::string token, std::size_t maxReplayBytes);
    /// The seat the peer serves now, or null.
    std::shared_ptr<Seat> seatServedBy(const Peer& peer) const;
    /// Removes a member by its seat; its info when it was one.
    std::optional<protocol::rooms::PlayerInfo> remove(const Seat& seat);
    /// The seat whose resume token this is, or null.
    std::shared_ptr<Seat> seatWithToken(const std::string& token) const;
    /// Whether a member's connection dropped and its seat waits for it.
    bool hasHeldSeat() const;
    /// Forgets every member without telling anyone (at shutdown).
    void dropMembers() { members_.clear(); }
    /// Merges changes (a none value deletes the key); false when the result has too many keys.
    bool applyChanges(const protocol::rooms::Properties& changes, std::size_t maxProperties);

    /// Notes that the member has loaded the match; true when every member of the full room has
    /// loaded since the last start.
    bool markLoaded(Seat& seat);
    /// Starts the next match: the loads count again from none. Its number (1 for the first).
    std::int32_t beginMatch();

    /// The table's stake of the room's "tbl" property, when it names a table.
    std::optional<int> tableStake() const;
    /// Player ids of the members, in joining order.
    std::vector<std::string> playerIds() const;
    /// The stakes of the current match, when the back-end holds some.
    std::optional<StakeState>& stake() { return stake_; }

    /// The room as the given member sees it.
    protocol::rooms::RoomState stateFor(std::int32_t localActor) const;
    /// Queues a frame to every member but `except` (none: to all).
    void deliverToOthers(std::string_view frame, const Peer* except) const;

private:
    mutable std::mutex mutex_;
    std::string lobbyKey_;
    std::string name_;
    protocol::rooms::RoomOptions options_;
    std::vector<std::shared_ptr<Seat>> members_;  // in joining order, so the first is the master
    std::int32_t nextActor_ = 1;
    std::int32_t matchesStarted_ = 0;
    std::optional<StakeState> stake_;
    std::size_t ioThread_ = 0;
};

}  // namespace pool::services::rooms
