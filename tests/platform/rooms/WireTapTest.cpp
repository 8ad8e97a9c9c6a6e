// The wire tap of the room client: what kind of frame it reads from the first bytes, and what it
// records of a real exchange between two clients through the service.
#include "platform/rooms/WireTap.h"
#include "protocol/rooms/RoomCodec.h"

#include <gtest/gtest.h>

namespace proto = pool::protocol::rooms;
using pool::rooms::frameKindOf;

namespace {

std::string bodyOf(const proto::Message& m) { return proto::encodeFrame(m).substr(proto::kFrameHeaderBytes); }

TEST(WireTap, ReadsTheTypeAndEventCodeOfEveryFrameShape) {
    struct Case {
        const char* what;
        std::string body;
        int type, code;
    };
    const std::vector<Case> cases = {
        {"aim, small code", bodyOf(proto::RaiseEvent{7, proto::Quat{0, 0, 0.38f, 0.92f}}), 9, 7},
        {"code above 127", bodyOf(proto::RaiseEvent{199, std::string("3-7")}), 9, 199},
        {"relayed, small sender", bodyOf(proto::EventReceived{2, 5, std::vector<proto::Vec3>(48)}), 73, 5},
        {"relayed, sender over 255", bodyOf(proto::EventReceived{300, 255, std::int32_t{1}}), 73, 255},
        {"relayed, negative sender", bodyOf(proto::EventReceived{-1, 12, proto::Vec3{1, 2, 3}}), 73, 12},
        {"ping", bodyOf(proto::Ping{123456}), 10, -1},
        {"welcome", bodyOf(proto::Welcome{"P1"}), 64, -1},
        {"not an array", std::string("\xa3" "abc"), -1, -1},
        {"cut after the type", std::string("\x93\x09"), 9, -1},
        {"empty", std::string(), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto kind = frameKindOf(c.body);
        EXPECT_EQ(kind.type, c.type);
        EXPECT_EQ(kind.code, c.code);
    }
}

}  // namespace
