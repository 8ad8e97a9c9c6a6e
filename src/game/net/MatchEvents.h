#pragma once
// The in-match events between the two devices of an online match: one-byte codes with one
// payload each. Every component raises its events through raiseMatchEvent, which sends nothing
// in an offline match, and reads a received payload through payloadAs, which drops one of the
// wrong kind with a log line.

#include "platform/rooms/RoomTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace pool::game {

/// Event codes of the match.
enum class MatchEvent : std::uint8_t {
    Strike = 0,              // vector array of 2: impulse, strike point
    BallStates = 5,          // ball-state array
    FinalBallStates = 6,     // ball-state array at rest
    CueRotation = 7,         // rotation
    CuePosition = 8,         // vector: the cue drawn back
    YourTurn = 9,            // vector: the cue's position
    BallsStopped = 10,       // none
    SpinMarker = 11,         // vector: the small spin marker's local position
    KeepWatching = 12,       // vector: the cue's position
    FoulMessage = 13,        // string
    DragBeforeBreak = 14,    // int 1
    CueBallMoved = 15,       // vector
    DragEnded = 16,          // int 1
    DragAfterBreak = 17,     // int 1
    BreakJudged = 18,        // int 1
    ShooterWon = 19,         // none
    ShooterLost = 20,        // none
    GroupsAssigned = 21,     // bool: the receiver owns solids
    PocketCalled = 22,       // int: pocket number - 1
    MatchMakingPaused = 141,   // int 1
    MatchMakingResumed = 142,  // int 1
    Paused = 151,            // int 1
    Resumed = 152,           // int 1
    FriendRequest = 192,     // int 1
    ChatPhrase = 193,        // string
    LeftToMenu = 194,        // int 1
    Rematch = 195,           // int 1
    Rack = 198,              // vector array of 15
    Ready = 199,             // string: cue index "-" cue time
};

/// One event's payload: the room service's own value kinds.
using EventPayload = rooms::EventContent;

/// Raises an event to the other player of the room, reliably and in order. Offline nothing is
/// sent; outside a room the room client refuses it with a log line.
void raiseMatchEvent(MatchEvent code, EventPayload payload = {});
/// Raises an event whatever the match mode (the pause events), and writes it out at once.
void raiseMatchEventNow(MatchEvent code, EventPayload payload);

/// The name of a payload's kind, for log lines.
const char* payloadKind(const EventPayload& payload);

/// The payload as a T, or nothing (with a log line naming the code) when it is of another kind.
template <typename T>
std::optional<T> payloadAs(std::uint8_t code, const EventPayload& payload);

/// A ball-state or rack array, checked for its length; nothing (with a log line) otherwise.
std::optional<std::vector<engine::Vector3>> vectorArrayOf(std::uint8_t code, const EventPayload& payload,
                                                          std::size_t length);

/// Logs that event `code` was dropped because its payload is not a `expected`.
void logWrongPayload(std::uint8_t code, const char* expected, const EventPayload& payload);

/// The name of the payload kind T.
template <typename T>
constexpr const char* payloadKindOf() {
    if constexpr (std::is_same_v<T, std::monostate>) return "none";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "int";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, engine::Vector3>) return "vector";
    else if constexpr (std::is_same_v<T, engine::Quaternion>) return "rotation";
    else return "vector array";
}

template <typename T>
std::optional<T> payloadAs(std::uint8_t code, const EventPayload& payload) {
    if (const T* value = std::get_if<T>(&payload)) return *value;
    logWrongPayload(code, payloadKindOf<T>(), payload);
    return std::nullopt;
}

}  // namespace pool::game
