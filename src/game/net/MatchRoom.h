#pragma once
// The room connection of the process, as the match components reach it: the back-end glue owns
// it for the whole run; before the login made it, there is none.

#include "platform/rooms/RoomClient.h"

#include <functional>
#include <optional>
#include <string>

namespace pool::game {

/// The room client of the back-end glue, or null when there is none (offline start, tests).
rooms::RoomClient* matchRoomClient();

/// What the match screens ask of the room connection; each does nothing without one.
/// Sets the seconds a paused application keeps its room connection (45 in a match, 0 otherwise).
void setRoomBackgroundTimeout(double seconds);
/// Tells the room service that this device has loaded the match; false outside a room.
bool reportMatchLoaded();
/// The room link has dropped or gone silent: the match clocks wait.
bool roomLinkInDoubt();
/// Leaves the current room, if any.
void leaveMatchRoom();
/// Players in the current room, the local one included; 0 outside a room.
int roomPlayerCount();
/// This device is in a room that the other player has left (or never reached).
bool aloneInTheRoom();
/// The other player's room name (their back-end id), when there is one.
std::optional<std::string> opponentRoomName();
/// Forgets that this device created the room, in the back-end glue and in the game state.
void clearRoomOwner();
/// Shows a signed number of coins (a stake, a prize) at once; the server books them itself.
void addCoins(int amount);
/// The match cannot go on through no player's fault (the room service lost it): this device's
/// stake, when it was paid, comes back, once.
void returnStakeOfUnfinishedMatch();
/// Shows the prize of the match that ended, unless the balance the back-end answered has it already.
void addPrize(int amount);
/// Tells the room service who won the match that began last (this player or the opponent).
void reportMatchResult(bool iWon);
/// The share reward of the match this player won last (the server checks the win).
void claimShareReward();

/// Tells the room flow that this device finished its reveal and is ready (or no longer is).
void setImReady(bool ready);
/// Adds `playFabId` to the player's friends on the back-end; `done` runs on success, an error is logged.
void addFriend(const std::string& playFabId, std::function<void()> done);

/// An event handler registered with the room connection until unsubscribe() or destruction.
class RoomEventSubscription {
public:
    RoomEventSubscription() = default;
    ~RoomEventSubscription() { unsubscribe(); }
    /// A copy (of a copied scene object) is not registered.
    RoomEventSubscription(const RoomEventSubscription&) {}
    RoomEventSubscription& operator=(const RoomEventSubscription&) = delete;

    /// Registers `handler` with `room` (the process's connection when null); false when there is none.
    bool subscribe(rooms::EventHandler handler, rooms::RoomClient* room = nullptr);
    /// Removes the handler; nothing when it is not registered.
    void unsubscribe();
    bool subscribed() const { return id_.has_value(); }

private:
    rooms::RoomClient* room_ = nullptr;
    bool processRoom_ = false;  // the glue's connection, which may go before this subscription
    std::optional<rooms::EventHandlerId> id_;
};

}  // namespace pool::game
