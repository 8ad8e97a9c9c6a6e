#pragma once
// What the game passes to the room service and reads back: settings, room options, players, the
// room, and the payload of an event.

#include "platform/engine/core/Quaternion.h"
#include "platform/engine/core/Vector3.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pool::rooms {

/// An event payload or a room property value: none, int, bool, text, vector, rotation or vector array.
using EventContent = std::variant<std::monostate, std::int32_t, bool, std::string, engine::Vector3,
                                  engine::Quaternion, std::vector<engine::Vector3>>;
using PropertyValue = EventContent;
/// Room properties by key; a none value in a change deletes the key.
using RoomProperties = std::map<std::string, PropertyValue>;

/// Where and as what to connect.
struct ConnectionSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    std::string applicationId;    ///< rooms of another application id are never seen
    std::string gameVersion = "1.0";  ///< nor rooms of another game version
    std::string region = "best";  ///< the service has one region; kept for the record
};

/// Custom authentication: the user id and the parameters "username" and "Token".
struct AuthenticationValues {
    std::string userId;
    std::map<std::string, std::string> parameters;
    void addAuthParameter(const std::string& key, const std::string& value) { parameters[key] = value; }
};

/// How a room is made.
struct RoomOptions {
    int maxPlayers = 0;  ///< 0: the service's cap
    bool isVisible = true;
    bool isOpen = true;
    RoomProperties customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;  ///< keys a random join matches on
};

/// A player of the current room. Its name is its back-end id.
struct Player {
    int actorNumber = 0;
    std::string name;
    bool isLocal = false;
};

/// The current room as this client knows it.
struct Room {
    std::string name;
    int maxPlayers = 0;
    bool isVisible = true;
    bool isOpen = true;
    RoomProperties properties;
    std::vector<Player> players;  ///< by actor number, the local player included
    int masterActor = 0;

    int playerCount() const { return static_cast<int>(players.size()); }
    /// The property, when the room has it.
    std::optional<PropertyValue> property(const std::string& key) const;
};

/// Why the connection ended.
enum class DisconnectCause {
    ClientDisconnect,      ///< disconnect() was called
    ConnectFailed,         ///< the service could not be reached
    AuthenticationFailed,  ///< the token or the user id was refused
    ServerTimeout,         ///< the service stopped answering
    ConnectionLost,        ///< the connection broke
    ProtocolError,         ///< a frame could not be understood (by either side)
    LimitExceeded,         ///< this client broke a size or rate limit
    BackgroundTimeout,     ///< the application stayed paused longer than the background time-out
    ServerShutdown,
    ServerFull,
};

/// Why a held seat could not be taken back.
enum class SeatLoss {
    GraceOver,      ///< the link stayed away longer than the service holds a seat
    ServiceForgot,  ///< the service restarted (or said so) and kept no rooms: nobody's fault
    CannotCatchUp,  ///< what was missed or sent meanwhile is no longer kept, or the seat is not ours
};

/// A short name of a cause, for log lines.
const char* causeName(DisconnectCause cause);

/// Timings of the client; the defaults suit the game.
struct ClientTimings {
    double pingIntervalSeconds = 1.0;         ///< keep-alive while nothing else is sent
    double serverTimeoutSeconds = 10.0;       ///< silence after which the service counts as gone
    double connectTimeoutSeconds = 10.0;
    double defaultBackgroundTimeoutSeconds = 60.0;  ///< used when the background time-out is 0
    double sendNowWaitSeconds = 0.5;          ///< longest wait of sendNow()
};

}  // namespace pool::rooms
