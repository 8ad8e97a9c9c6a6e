#pragma once
// Every frame of the room protocol, as plain structs. Client-to-server messages have type numbers
// 1..63, server-to-client 64..127 (see PROTOCOL.md beside this file).

#include "RoomValue.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace pool::protocol::rooms {

/// How a room is made.
struct RoomOptions {
    std::int32_t maxPlayers = 0;  ///< 0: the service's own cap
    bool visible = true;          ///< visible rooms can be found by a random join
    bool open = true;             ///< closed rooms cannot be joined
    Properties properties;
    std::vector<std::string> lobbyKeys;  ///< properties a random join may match on
    bool operator==(const RoomOptions&) const = default;
};

/// A player in a room: its number in the room and its name (the back-end id).
struct PlayerInfo {
    std::int32_t actor = 0;
    std::string name;
    bool operator==(const PlayerInfo&) const = default;
};

/// The whole room as a player sees it when it joins.
struct RoomState {
    std::string name;
    RoomOptions options;
    std::vector<PlayerInfo> players;  ///< including the joining player, by actor number
    std::int32_t localActor = 0;
    std::int32_t masterActor = 0;  ///< the oldest member
    bool operator==(const RoomState&) const = default;
};

// ---- client to server ----

/// First frame of a connection: settings and custom authentication.
struct Hello {
    std::string applicationId;
    std::string gameVersion;
    std::string region;
    std::string userId;
    std::map<std::string, std::string> authParameters;  ///< "username" and "Token"
    bool operator==(const Hello&) const = default;
};
struct JoinLobby {
    bool operator==(const JoinLobby&) const = default;
};
struct JoinRandomRoom {
    Properties expected;  ///< every entry must equal a lobby-listed property of the room
    bool operator==(const JoinRandomRoom&) const = default;
};
struct CreateRoom {
    std::string name;  ///< empty: the service assigns one
    RoomOptions options;
    bool operator==(const CreateRoom&) const = default;
};
struct JoinOrCreateRoom {
    std::string name;
    RoomOptions options;
    bool operator==(const JoinOrCreateRoom&) const = default;
};
struct JoinRoom {
    std::string name;
    bool operator==(const JoinRoom&) const = default;
};
struct LeaveRoom {
    bool operator==(const LeaveRoom&) const = default;
};
struct SetRoomProperties {
    Properties changes;
    bool operator==(const SetRoomProperties&) const = default;
};
struct RaiseEvent {
    std::uint8_t code = 0;
    Value content;
    bool operator==(const RaiseEvent&) const = default;
};
struct Ping {
    std::uint32_t token = 0;
    bool operator==(const Ping&) const = default;
};
/// A random join that creates the room (with a service-assigned name) when none matches, in one
/// step: two such searches at the same moment meet instead of each waiting in a room of its own.
struct JoinRandomOrCreateRoom {
    Properties expected;  ///< as in JoinRandomRoom
    RoomOptions options;  ///< of the room created when none matches
    bool operator==(const JoinRandomOrCreateRoom&) const = default;
};

// ---- client to server: seats that outlive their connection ----

/// Asks that this connection's seats be held when it drops, from its next join on.
struct HoldSeats {
    bool operator==(const HoldSeats&) const = default;
};
/// Takes a held seat back on a new connection of the same player.
struct ResumeSeat {
    std::string room;
    std::string token;           ///< the seat's resume token (SeatGranted)
    std::uint32_t received = 0;  ///< room frames of the seat received so far
    bool operator==(const ResumeSeat&) const = default;
};
/// How many room frames the client has received; the service forgets those and answers Acked.
struct Ack {
    std::uint32_t received = 0;
    bool operator==(const Ack&) const = default;
};

// ---- the start of a match: both devices have loaded it ----

/// This device has loaded the match scene and waits for the match to start.
struct MatchLoaded {
    bool operator==(const MatchLoaded&) const = default;
};
/// Every member of the full room has loaded: the match begins now, on every device.
struct MatchStarted {
    std::int32_t match = 0;  ///< the room's match number: 1 for its first, one more for each rematch
    bool operator==(const MatchStarted&) const = default;
};

// ---- stakes and results: the back-end books them, asked by the room service ----

/// This device's view of how the match ended: the winner's player id.
struct ReportResult {
    std::int32_t match = 0;  ///< the room's match number of MatchStarted
    std::string winner;
    bool operator==(const ReportResult&) const = default;
};
/// The match does not start: a stake could not be taken (no match number is used up).
struct MatchRefused {
    std::int32_t match = 0;
    std::string reason;  ///< fit to show
    bool operator==(const MatchRefused&) const = default;
};
/// The back-end paid the match out: twice the stake to the winner, or both stakes back.
struct MatchSettled {
    std::int32_t match = 0;
    std::string matchId;  ///< the back-end's id of the match (the share reward names it)
    std::string winner;   ///< empty when both stakes went back
    bool operator==(const MatchSettled&) const = default;
};

// ---- server to client ----

struct Welcome {
    std::string userId;
    bool operator==(const Welcome&) const = default;
};
struct LobbyJoined {
    bool operator==(const LobbyJoined&) const = default;
};
struct RoomCreated {
    std::string name;
    bool operator==(const RoomCreated&) const = default;
};
struct RoomJoined {
    RoomState room;
    bool operator==(const RoomJoined&) const = default;
};

/// Which request an OperationFailed answers.
enum class Operation : std::uint8_t { JoinLobby = 2, JoinRandomRoom = 3, CreateRoom = 4, JoinOrCreateRoom = 5,
                                      JoinRoom = 6, LeaveRoom = 7, SetRoomProperties = 8, RaiseEvent = 9,
                                      JoinRandomOrCreateRoom = 11, MatchLoaded = 12, ReportResult = 13 };

/// Codes of a failed operation; the connection stays up.
enum class FailureCode : std::int32_t {
    NoMatchFound = 1,
    RoomFull = 2,
    RoomClosed = 3,
    RoomNotFound = 4,
    RoomExists = 5,
    AlreadyInRoom = 6,
    NotInRoom = 7,
    InvalidOptions = 8,
    SeatHeld = 9,  ///< a member's connection dropped and the room waits for it
};

struct OperationFailed {
    Operation operation = Operation::JoinRoom;
    std::int32_t code = 0;  ///< a FailureCode
    std::string message;
    bool operator==(const OperationFailed&) const = default;
};
struct RoomLeft {
    bool operator==(const RoomLeft&) const = default;
};
struct PlayerEntered {
    PlayerInfo player;
    bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
    PlayerInfo player;
    bool operator==(const PlayerLeft&) const = default;
};
struct RoomPropertiesChanged {
    std::int32_t byActor = 0;
    Properties changes;
    bool operator==(const RoomPropertiesChanged&) const = default;
};
struct EventReceived {
    std::int32_t sender = 0;
    std::uint8_t code = 0;
    Value content;
    bool operator==(const EventReceived&) const = default;
};
struct Pong {
    std::uint32_t token = 0;
    bool operator==(const Pong&) const = default;
};

/// Codes of a closing frame: the sender closes the connection after it.
enum class CloseCode : std::int32_t {
    ProtocolError = 100,
    AuthenticationFailed = 101,
    LimitExceeded = 102,
    TooManyEvents = 103,
    Timeout = 104,
    ServerShutdown = 105,
    ServerFull = 106,
    SlowConsumer = 107,
    SeatResumedElsewhere = 108,
};

struct Closing {
    std::int32_t code = 0;  ///< a CloseCode
    std::string reason;
    bool operator==(const Closing&) const = default;
};

// ---- server to client: seats that outlive their connection ----

struct SeatsHeld {
    std::uint32_t graceMs = 0;  ///< how long a dropped connection's seat waits; 0: seats are not held
    bool operator==(const SeatsHeld&) const = default;
};
/// Right after RoomJoined on a connection that asked to hold its seats.
struct SeatGranted {
    std::string token;
    bool operator==(const SeatGranted&) const = default;
};
/// The seat is back; the missed room frames follow, then the room goes on.
struct SeatResumed {
    RoomState room;
    std::uint32_t handled = 0;  ///< room frames of the client the service has handled
    bool operator==(const SeatResumed&) const = default;
};

/// Why a seat cannot be resumed.
enum class ResumeRefusal : std::int32_t {
    NoSuchSeat = 1,    ///< the service knows no such seat (e.g. it restarted and kept no rooms)
    NotYourSeat = 2,   ///< the token or the player does not match
    MissedTooMuch = 3, ///< the frames missed are no longer kept (or the count is impossible)
    AlreadyInRoom = 4,
    SeatGivenUp = 5,   ///< the seat's grace time ran out (or it could not catch up) and it left the room
};

struct ResumeRefused {
    std::int32_t code = 0;  ///< a ResumeRefusal
    std::string message;
    bool operator==(const ResumeRefused&) const = default;
};
struct Acked {
    std::uint32_t handled = 0;  ///< room frames of the client the service has handled
    bool operator==(const Acked&) const = default;
};
/// A member's connection dropped: its seat is held for the grace time.
struct PlayerHeld {
    PlayerInfo player;
    bool operator==(const PlayerHeld&) const = default;
};
/// A held member resumed its seat.
struct PlayerBack {
    PlayerInfo player;
    bool operator==(const PlayerBack&) const = default;
};

/// Any frame; the variant order is not the wire numbering (see messageType).
using Message = std::variant<Hello, JoinLobby, JoinRandomRoom, CreateRoom, JoinOrCreateRoom, JoinRoom, LeaveRoom,
                             SetRoomProperties, RaiseEvent, Ping, JoinRandomOrCreateRoom, Welcome, LobbyJoined, RoomCreated, RoomJoined,
                             OperationFailed, RoomLeft, PlayerEntered, PlayerLeft, RoomPropertiesChanged,
                             EventReceived, Pong, Closing,
                             HoldSeats, ResumeSeat, Ack, SeatsHeld, SeatGranted, SeatResumed, ResumeRefused, Acked,
                             PlayerHeld, PlayerBack,
                             MatchLoaded, MatchStarted,
                             ReportResult, MatchRefused, MatchSettled>;

/// The wire type number of a message.
std::uint8_t messageType(const Message& message);

/// A short name of a message kind, for log lines.
std::string_view messageName(const Message& message);

}  // namespace pool::protocol::rooms
