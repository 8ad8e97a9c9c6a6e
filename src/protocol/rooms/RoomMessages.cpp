/*
 * Gives a message its wire number and its log name by using the variant's index in two tables.
 * Both tables must follow the variant's order. An entry too many does not compile, but a missing
 * one is silently filled with 0 or an empty name.
 */
#include "RoomMessages.h"

#include <array>

namespace pool::protocol::rooms {

namespace {

// Wire numbers and names, in the order of the Message variant.
constexpr std::array<std::uint8_t, std::variant_size_v<Message>> kTypes = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75,
    14, 15, 16, 80, 81, 82, 83, 84, 85, 86,
    12, 76,
    13, 77, 78};
constexpr std::array<std::string_view, std::variant_size_v<Message>> kNames = {
    "Hello",         "JoinLobby",  "JoinRandomRoom", "CreateRoom", "JoinOrCreateRoom",
    "JoinRoom",      "LeaveRoom",  "SetRoomProperties", "RaiseEvent", "Ping",  "JoinRandomOrCreateRoom",
    "Welcome",       "LobbyJoined", "RoomCreated",   "RoomJoined", "OperationFailed",
    "RoomLeft",      "PlayerEntered", "PlayerLeft", "RoomPropertiesChanged", "EventReceived",
    "Pong",          "Closing",
    "HoldSeats",     "ResumeSeat", "Ack", "SeatsHeld", "SeatGranted", "SeatResumed", "ResumeRefused", "Acked",
    "PlayerHeld",    "PlayerBack",
    "MatchLoaded",   "MatchStarted",
    "ReportResult",  "MatchRefused", "MatchSettled"};

}  // namespace

// The index is not the number itself: HoldSeats is at index 23 and has type 14.
std::uint8_t messageType(const Message& message) { return kTypes[message.index()]; }

std::string_view messageName(const Message& message) { return kNames[message.index()]; }

}  // namespace pool::protocol::rooms
