#pragma once
// The shared state of the room service: every room, grouped by application and game version, and
// the matching. Safe from any thread. Each operation answers the caller and tells the other
// members through their peers; frames are queued while the room is locked, so every member sees a
// room's changes and events in the order the room made them (the socket writes happen later, on
// each connection's own thread).

#include "Peer.h"
#include "MatchStakes.h"
#include "Room.h"
#include "protocol/rooms/RoomMessages.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pool::services::rooms {

/// Where a join left the caller: its room, seat and actor number, or no room.
struct Membership {
    std::shared_ptr<Room> room;
    std::int32_t actor = 0;
    std::shared_ptr<Seat> seat;
    explicit operator bool() const { return room != nullptr; }
};

/// How seats outlive their connections.
struct SeatSettings {
    std::chrono::milliseconds grace{30000};  ///< how long a dropped player's seat waits; 0: not at all
    std::size_t maxReplayBytes = 1 << 20;    ///< unacknowledged room frames kept per seat
};

class Lobby {
public:
    using Clock = std::chrono::steady_clock;

    /// `stakes`, when set, books the stakes and results of the rooms' matches; it must outlive the lobby.
    Lobby(int maxPlayersPerRoom, std::size_t maxProperties, SeatSettings seats = {}, MatchStakes* stakes = nullptr);

    /// The oldest visible, open, not full room of the lobby whose lobby-listed properties equal `expected`.
    Membership joinRandom(const PeerPtr& peer, const std::string& lobbyKey, const protocol::rooms::Properties& expected);
    /// The oldest matching room as joinRandom finds it, or else a new room made with the options, as
    /// one step: no other search of the lobby comes between the look and the creation.
    Membership joinRandomOrCreate(const PeerPtr& peer, const std::string& lobbyKey,
                                  const protocol::rooms::JoinRandomOrCreateRoom& request);
    /// A new room; an empty name gets a generated one.
    Membership create(const PeerPtr& peer, const std::string& lobbyKey, const protocol::rooms::CreateRoom& request);
    /// Joins the named room, or creates it with the options when it does not exist.
    Membership joinOrCreate(const PeerPtr& peer, const std::string& lobbyKey,
                            const protocol::rooms::JoinOrCreateRoom& request);
    /// Joins the named room, visible or not.
    Membership join(const PeerPtr& peer, const std::string& lobbyKey, const std::string& name);

    /// Removes the member; the others get PlayerLeft, the leaver RoomLeft when `tellLeaver`.
    void leave(Peer& peer, Room& room, bool tellLeaver);
    /// The member's connection ended: a seat that holds across drops waits for the grace time (the
    /// others get PlayerHeld); any other leaves at once.
    void drop(Peer& peer, const Membership& where);
    /// A new connection of the player takes its seat back: SeatResumed and the missed frames to it,
    /// PlayerBack to the others; or ResumeRefused and no room.
    Membership resume(const PeerPtr& peer, const std::string& lobbyKey, const protocol::rooms::ResumeSeat& request);
    /// The client received the seat's frames up to `received`; returns the client's frames handled.
    std::uint32_t acknowledge(const Peer& peer, const Membership& where, std::uint32_t received);
    /// Seats whose grace time is over leave their rooms (the others get PlayerLeft).
    void expireHeldSeats(Clock::time_point now);
    /// Merges property changes and tells every member, the setter included.
    void setProperties(Peer& peer, const Membership& where, const protocol::rooms::Properties& changes);
    /// Notes that the member has loaded the match; the last load of a full room starts it.
    void markLoaded(const Peer& peer, const Membership& where);
    /// A member's report of the match's winner (the stakes' payout waits for every member's).
    void reportResult(const Peer& peer, const Membership& where, const protocol::rooms::ReportResult& result);
    /// Queues an event frame to every member but the sender (unless a newer connection took its seat).
    void relay(const Peer& sender, const Membership& where, std::string_view frame);

    /// Rooms alive now.
    std::size_t roomCount() const;
    /// Rooms with a member served by another I/O thread than the room's.
    std::size_t roomsSpanningThreads() const;
    /// Forgets every room (at shutdown, once no session runs).
    void clear();

private:
    struct RoomsOfLobby {
        std::map<std::string, std::shared_ptr<Room>> byName;
        std::map<std::uint64_t, std::shared_ptr<Room>> byAge;  // creation order, for fair matching
    };

    // Every member of the full room has loaded since the last start: the match begins, and every
    // member hears it at the same place of its stream. The one place a match starts. Caller holds
    // the room's mutex.
    void startMatch(Room& room);
    Membership enter(const PeerPtr& peer, const std::shared_ptr<Room>& room, bool created);
    // The oldest room of the lobby a random join with `expected` enters, joined. Caller holds mutex_.
    Membership joinOldestMatch(const PeerPtr& peer, const std::string& lobbyKey,
                               const protocol::rooms::Properties& expected);
    // Joins a room found by name, unless it is closed or full. Caller holds mutex_.
    Membership enterExisting(const PeerPtr& peer, const std::shared_ptr<Room>& room,
                             protocol::rooms::Operation operation);
    Membership createLocked(const PeerPtr& peer, const std::string& lobbyKey, std::string name,
                            protocol::rooms::RoomOptions options, protocol::rooms::Operation operation);
    std::optional<std::string> optionsProblem(protocol::rooms::RoomOptions& options) const;
    std::string uniqueName(const RoomsOfLobby& rooms);
    void erase(const Room& room);
    void leaveLocked(Peer& peer, Room& room, bool tellLeaver);
    // Removes a seat, tells the others, and erases the room once empty. Caller holds mutex_ and the room's.
    void removeSeat(Room& room, const Seat& seat, std::unique_lock<std::mutex>& roomLock);
    static std::string newResumeToken();
    std::shared_ptr<Room> findRoom(const std::string& lobbyKey, const std::string& name) const;
    static void fail(const PeerPtr& peer, protocol::rooms::Operation operation, protocol::rooms::FailureCode code,
                     std::string message);

    const int maxPlayersPerRoom_;
    const std::size_t maxProperties_;
    const SeatSettings seats_;
    MatchStakes* stakes_;
    mutable std::mutex mutex_;  // guards the tables; taken before any room's mutex
    std::unordered_map<std::string, RoomsOfLobby> lobbies_;
    std::unordered_map<const Room*, std::uint64_t> ages_;
    std::uint64_t nextAge_ = 1;
    std::mt19937_64 names_;
    struct HeldSeat {
        std::weak_ptr<Room> room;
        std::weak_ptr<Seat> seat;
    };
    std::vector<HeldSeat> held_;  // seats waiting for their player, maybe back already
    // Tokens of seats given up lately, to tell their players so (rather than "no such seat"):
    // at most kRememberedGivenUp, oldest first.
    std::deque<std::string> givenUp_;
    std::unordered_set<std::string> givenUpSet_;
    void rememberGivenUp(const std::string& token);
};

}  // namespace pool::services::rooms
