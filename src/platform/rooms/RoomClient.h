#pragma once
// The game's client of the room service. Every call is made on the main thread and returns at once;
// the network runs on the client's own thread, and every callback (listeners and event handlers)
// arrives through the engine's main-thread queue, so game code never sees another thread.
//
//   client.setAuthValues({playFabId, {{"username", playFabId}, {"Token", token}}});
//   client.connect(settings);                       // -> onConnectedToMaster
//   client.joinLobby();                             // -> onJoinedLobby
//   client.joinRandomRoom({{"tbl", 3}, {"isAvailable", true}});  // -> onJoinedRoom | onJoinRandomFailed
//   client.raiseEvent(7, engine::Quaternion::fromEulerZ(30));    // the other player's event handlers

#include "RoomListener.h"
#include "RoomTypes.h"
#include "WireTap.h"
#include "platform/engine/core/MainThreadQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pool::rooms {

/// Receives every event of the room: its code, payload and the sender's actor number.
using EventHandler = std::function<void(std::uint8_t code, const EventContent& content, int senderActor)>;
/// Names a registered event handler, for removal.
using EventHandlerId = std::uint64_t;

/// Where the client stands.
enum class ClientState { Disconnected, Connecting, ConnectedToMaster, Joining, InRoom, Leaving };

class RoomClient {
public:
    explicit RoomClient(engine::MainThreadQueue& mainThread, ClientTimings timings = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    /// Listeners are not owned; remove one before it dies. Safe inside a callback.
    void addListener(RoomListener* listener);
    void removeListener(RoomListener* listener);
    /// Every registered handler gets every event. Removal is safe inside a handler.
    EventHandlerId addEventHandler(EventHandler handler);
    void removeEventHandler(EventHandlerId id);

    /// Custom authentication for the next connect.
    void setAuthValues(AuthenticationValues values);
    /// Connects and authenticates -> onConnectedToMaster, or onDisconnected. False when not disconnected.
    bool connect(const ConnectionSettings& settings);
    /// Leaves the room if in one, closes the connection -> onDisconnected(ClientDisconnect).
    void disconnect();

    /// -> onJoinedLobby. False unless connected.
    bool joinLobby();
    /// A visible, open, not full room whose lobby-listed properties equal `expected`, any size.
    bool joinRandomRoom(const RoomProperties& expected);
    /// As joinRandomRoom, but with no match the service creates the room with `options` in the same
    /// step (-> onCreatedRoom, onJoinedRoom): two searches at once meet. Failure -> onCreateRoomFailed.
    bool joinRandomOrCreateRoom(const RoomProperties& expected, const RoomOptions& options);
    /// A new room; an empty name lets the service choose one. -> onCreatedRoom, onJoinedRoom.
    bool createRoom(const std::string& name, const RoomOptions& options);
    /// Joins the named room, or creates it with the options.
    bool joinOrCreateRoom(const std::string& name, const RoomOptions& options);
    /// Joins the named room, visible or not.
    bool joinRoom(const std::string& name);
    /// -> onLeftRoom. False when not in a room.
    bool leaveRoom();
    /// Sets (or with a none value, deletes) properties; every member gets onRoomPropertiesUpdate.
    bool setRoomProperties(const RoomProperties& changes);
    /// Sends an event reliably to the other players of the room, in order. False (nothing sent) outside a room
    /// or when the payload breaks a size limit.
    bool raiseEvent(std::uint8_t code, const EventContent& content);
    /// Tells the service that this device has loaded the match; once every player of the full room
    /// has, each gets onMatchStarted. False (nothing sent) outside a room.
    bool reportMatchLoaded();
    /// This device's view of the winner of match `match` (a player id); the payout waits for
    /// every player's. False (nothing sent) outside a room.
    bool reportResult(int match, const std::string& winner);
    /// Waits (briefly) until everything sent so far is written to the network, e.g. before the app is paused.
    void sendNow();

    /// Records every frame of this connection and the next ones, and every event raised and handled,
    /// into the tap (for the online benchmarks); none stops the recording.
    void setWireTap(std::shared_ptr<WireTap> tap);

    /// Seconds a paused application keeps its connection; 0 means the default.
    void setBackgroundTimeout(double seconds);
    double backgroundTimeout() const;
    /// Tells the client that the application was paused or resumed.
    void onApplicationPause(bool paused);

    ClientState state() const;
    /// In a room whose link dropped: the client is reconnecting to take its seat back.
    bool isResumingSeat() const;
    /// In a room whose link dropped, or has been silent for several keep-alive intervals (a dead
    /// link whose end has not been noticed yet).
    bool isLinkInDoubt() const;
    /// Authenticated, whether in a room or not.
    bool isConnectedAndReady() const;
    bool inLobby() const;
    bool inRoom() const;
    /// The current room, or null.
    const Room* currentRoom() const;
    /// The players of the room but the local one, by actor number.
    std::vector<Player> otherPlayers() const;
    /// The local player's name in rooms: the authenticated user id.
    const std::string& localPlayerName() const;
    int localActorNumber() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pool::rooms
