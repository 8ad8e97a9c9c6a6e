/*
 * Builds a fixed list of room protocol messages with ordinary and edge values, and turns messages
 * or hand-picked numbers into frame bodies. everyMessage starts from a literal list and then wraps
 * each value of everyValueKind in both a raised and a received event. bodyOf goes through the real
 * encoder and drops the header, while raw bypasses the encoder, so malformed bodies can be written
 * too. Nothing is kept between calls; each one builds its result afresh.
 */
#include "SampleMessages.h"

#include "protocol/rooms/RoomCodec.h"

#include <limits>

namespace pool::protocol::rooms::samples {

std::vector<Value> everyValueKind() {
    std::vector<Vec3> balls;
    // The 48 positions all differ, so elements swapped, repeated or lost on the way would show in
    // a comparison: ball 0 is (0, 0, -0.24) and ball 47 is (23.5, -11.75, -0.24).
    for (int i = 0; i < 48; ++i) balls.push_back({i * 0.5f, -i * 0.25f, -0.24f});
    return {
        std::monostate{},
        std::int32_t{1},
        std::int32_t{-1},
        std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int32_t>::min(),
        true,
        false,
        std::string(),
        std::string("You failed to hit striped ball"),
        std::string("3-7"),
        Vec3{1.5f, -2.25f, -0.24f},
        Quat{0, 0, 0.3826834f, 0.9238795f},
        std::vector<Vec3>(),
        balls,
    };
}

std::vector<Message> everyMessage() {
    RoomOptions options{2, true, true, {{"tbl", std::int32_t{3}}, {"isAvailable", true}}, {"tbl", "isAvailable"}};
    RoomOptions hidden{2, false, true, {}, {}};
    RoomState state{"9f3a0c1d2e4b5a67", options, {{1, "A1B2C3"}, {2, "D4E5F6"}}, 2, 1};
    std::vector<Message> all = {
        Hello{"0f8fad5b-d9cb-469f-a165-70867728950e", "1.0", "best", "A1B2C3",
              {{"username", "A1B2C3"}, {"Token", "A1B2C3.1700000000.abc"}}},
        JoinLobby{},
        JoinRandomRoom{{{"tbl", std::int32_t{3}}, {"isAvailable", true}}},
        JoinRandomRoom{},
        CreateRoom{"", options},
        CreateRoom{"named", hidden},
        JoinOrCreateRoom{"A1B2C3D4E5F6", hidden},
        JoinRoom{"A1B2C3D4E5F6"},
        LeaveRoom{},
        SetRoomProperties{{{"isAvailable", false}, {"gone", std::monostate{}}}},
        Ping{0},
        Ping{std::numeric_limits<std::uint32_t>::max()},
        JoinRandomOrCreateRoom{{{"tbl", std::int32_t{3}}, {"isAvailable", true}}, options},
        JoinRandomOrCreateRoom{},
        Welcome{"A1B2C3"},
        LobbyJoined{},
        RoomCreated{"9f3a0c1d2e4b5a67"},
        RoomJoined{state},
        OperationFailed{Operation::JoinRandomRoom, static_cast<std::int32_t>(FailureCode::NoMatchFound), "No match found"},
        OperationFailed{Operation::JoinRandomOrCreateRoom, static_cast<std::int32_t>(FailureCode::AlreadyInRoom), "Already in a room"},
        RoomLeft{},
        PlayerEntered{{2, "D4E5F6"}},
        PlayerLeft{{2, "D4E5F6"}},
        RoomPropertiesChanged{1, {{"isAvailable", false}}},
        Pong{7},
        Closing{static_cast<std::int32_t>(CloseCode::LimitExceeded), "string payload over the limit"},
        HoldSeats{},
        ResumeSeat{"9f3a0c1d2e4b5a67", "0123456789abcdef0123456789abcdef", 4000000000u},
        Ack{17},
        SeatsHeld{30000},
        SeatGranted{"0123456789abcdef0123456789abcdef"},
        SeatResumed{state, 12},
        ResumeRefused{static_cast<std::int32_t>(ResumeRefusal::NoSuchSeat), "No such seat"},
        Acked{0},
        PlayerHeld{{2, "D4E5F6"}},
        PlayerBack{{2, "D4E5F6"}},
        MatchLoaded{},
        MatchStarted{1},
        MatchStarted{std::numeric_limits<std::int32_t>::max()},
        OperationFailed{Operation::MatchLoaded, static_cast<std::int32_t>(FailureCode::NotInRoom), "Not in a room"},
    };
    // The 14 payload values add 28 messages, since each goes into both event types. A kind added
    // to everyValueKind is picked up here without another edit.
    for (const auto& value : everyValueKind()) {
        all.push_back(RaiseEvent{199, value});
        all.push_back(EventReceived{2, 5, value});
    }
    return all;
}

// substr throws if the frame is shorter than the header; a frame of exactly the header's length
// gives an empty body.
std::string bodyOf(const Message& message) { return encodeFrame(message).substr(kFrameHeaderBytes); }

std::string raw(std::initializer_list<int> bytes) {
    std::string s;
    // Only the low byte of each number is kept. A 0 stays in the string as a real byte, which a
    // plain C string literal would lose.
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace pool::protocol::rooms::samples
