#pragma once
// The room callbacks, all delivered on the main thread through the engine's main-thread queue.
// Override what you need; the rest do nothing.

#include "RoomTypes.h"

#include <string>

namespace pool::rooms {

class RoomListener {
public:
    virtual ~RoomListener() = default;

    /// Authenticated: operations may start (joining the lobby first).
    virtual void onConnectedToMaster() {}
    virtual void onJoinedLobby() {}
    /// No room matched; `code` is the service's failure code.
    virtual void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    /// Comes just before onJoinedRoom for the creator.
    virtual void onCreatedRoom() {}
    /// Creating failed (also a random join that was to create its room).
    virtual void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onJoinedRoom() {}
    /// Joining by name (or join-or-create) failed.
    virtual void onJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onLeftRoom() {}
    virtual void onPlayerEnteredRoom(const Player& /*player*/) {}
    /// Also when the other player's connection died or timed out.
    virtual void onPlayerLeftRoom(const Player& /*player*/) {}
    /// Changed properties of the current room, whoever set them.
    virtual void onRoomPropertiesUpdate(const RoomProperties& /*changed*/) {}
    /// Every player of the room has loaded the match (reportMatchLoaded): it begins now. `match`
    /// counts the room's matches from 1.
    virtual void onMatchStarted(int /*match*/) {}
    /// The match does not start: a stake could not be taken (`reason` is fit to show).
    virtual void onMatchRefused(int /*match*/, const std::string& /*reason*/) {}
    /// The back-end paid the match out (`winner` empty: both stakes went back).
    virtual void onMatchSettled(int /*match*/, const std::string& /*matchId*/, const std::string& /*winner*/) {}
    virtual void onDisconnected(DisconnectCause /*cause*/, const std::string& /*reason*/) {}

    // While the client holds a seat, a dropped link is not a disconnect: the client reconnects by
    // itself and takes the seat back; what was sent meanwhile waits, and what was missed arrives.

    /// The link dropped while in a room; the client is taking its seat back.
    virtual void onRoomLinkLost(const std::string& /*reason*/) {}
    /// The seat is back; the events missed follow, once and in order.
    virtual void onSeatResumed() {}
    /// The seat could not be taken back (grace over, service restarted, ...); onDisconnected follows.
    virtual void onSeatLost(SeatLoss /*why*/, const std::string& /*reason*/) {}
    /// Another player's link dropped: its seat waits for it.
    virtual void onPlayerHeld(const Player& /*player*/) {}
    /// That player took its seat back.
    virtual void onPlayerBack(const Player& /*player*/) {}
};

}  // namespace pool::rooms
