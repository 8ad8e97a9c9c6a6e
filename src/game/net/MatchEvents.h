#pragma once
// The in-match events between the two devices of an online match: one-byte codes with one
// payload each. Every match component raises its events through raiseMatchEvent, which sends
// nothing in an offline match.

#include "platform/engine/core/Quaternion.h"
#include "platform/engine/core/Vector3.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pool::game {

/// Event codes of the match.
enum class MatchEvent : std::uint8_t {
    Strike = 0,             // vector array of 2: impulse, strike point
    BallStates = 5,         // ball-state array
    FinalBallStates = 6,    // ball-state array at rest
    CueRotation = 7,        // rotation
    CuePosition = 8,        // vector: the cue drawn back
    YourTurn = 9,           // vector: the cue's position
    BallsStopped = 10,      // none
    SpinMarker = 11,        // vector: the small spin marker's local position
    KeepWatching = 12,      // vector: the cue's position
    FoulMessage = 13,       // string
    DragBeforeBreak = 14,   // int 1
    CueBallMoved = 15,      // vector
    DragEnded = 16,         // int 1
    DragAfterBreak = 17,    // int 1
    BreakJudged = 18,       // int 1
    ShooterWon = 19,        // none
    ShooterLost = 20,       // none
    GroupsAssigned = 21,    // bool: the receiver owns solids
    PocketCalled = 22,      // int: pocket number - 1
    Paused = 151,           // int 1
    Resumed = 152,          // int 1
    FriendRequest = 192,    // int 1
    Rack = 198,             // vector array of 15
};

/// One event's payload.
using EventPayload = std::variant<std::monostate, int, bool, std::string, engine::Vector3, engine::Quaternion,
                                  std::vector<engine::Vector3>>;

/// Raises an event to the other player of the room, reliably. Offline nothing is sent; online
/// the room connection of the game state carries it (until it exists, the event is logged).
void raiseMatchEvent(MatchEvent code, EventPayload payload = {});

}  // namespace pool::game
