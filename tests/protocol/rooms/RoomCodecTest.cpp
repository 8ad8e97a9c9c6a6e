/*
 * Checks the codec in both directions: sample messages must come back equal after encodeFrame and
 * decodeBody, and broken or oversized bodies must be refused with a reason. The valid input comes
 * from the shared samples and the invalid input is written byte by byte, as encodeFrame is not
 * meant to produce it. Limits are tried at the last accepted size and one step beyond, and a
 * refusal for size must be told apart from one for bad form.
 */
#include "SampleMessages.h"

#include "protocol/rooms/RoomCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace proto = pool::protocol::rooms;
using proto::decodeBody;
using proto::encodeFrame;
using proto::WireLimits;

using proto::samples::bodyOf;
using proto::samples::raw;

TEST(RoomCodec, EveryMessageSurvivesTheRoundTrip) {
    for (const auto& message : proto::samples::everyMessage()) {
        SCOPED_TRACE(std::string(proto::messageName(message)));
        std::string frame = encodeFrame(message);
        // A body holds at least one byte, so the shortest frame is the header plus one.
        ASSERT_GE(frame.size(), proto::kFrameHeaderBytes + 1);
        std::size_t announced = static_cast<unsigned char>(frame[0]) << 24 | static_cast<unsigned char>(frame[1]) << 16 |
                                static_cast<unsigned char>(frame[2]) << 8 | static_cast<unsigned char>(frame[3]);
        EXPECT_EQ(announced, frame.size() - proto::kFrameHeaderBytes);
        // The body is a temporary that is gone after this statement, so the comparison below works
        // only if the decoded message owns its strings.
        auto decoded = decodeBody(frame.substr(proto::kFrameHeaderBytes), WireLimits{});
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(*decoded.message, message);
    }
}

TEST(RoomCodec, PayloadKindsStayApart) {
    // An int 1, a bool true and a one-vector array must not decode as one another.
    for (const auto& value : proto::samples::everyValueKind()) {
        auto decoded = decodeBody(bodyOf(proto::RaiseEvent{0, value}), WireLimits{});
        ASSERT_TRUE(decoded);
        const auto& event = std::get<proto::RaiseEvent>(*decoded.message);
        // Compares the kind and not the value; equality of the values is covered by the round
        // trip.
        EXPECT_EQ(proto::kindOf(event.content), proto::kindOf(value)) << proto::kindName(proto::kindOf(value));
    }
}

TEST(RoomCodec, FloatsTravelBitForBit) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    // The smallest positive float: it would become 0 if anything on the way flushed denormals.
    float tiny = std::numeric_limits<float>::denorm_min();
    auto decoded = decodeBody(bodyOf(proto::RaiseEvent{8, proto::Vec3{nan, tiny, -0.0f}}), WireLimits{});
    ASSERT_TRUE(decoded);
    auto v = std::get<proto::Vec3>(std::get<proto::RaiseEvent>(*decoded.message).content);
    // A NaN never equals itself, so an equality check would fail even on a perfect copy.
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_EQ(v.y, tiny);
    // -0.0f == 0.0f holds, so the sign bit has to be looked at to see that the minus survived.
    EXPECT_TRUE(std::signbit(v.z));
}

TEST(RoomCodec, RefusesBrokenBodiesWithAReason) {
    // Three vectors, valid as they stand; the truncated and trailing-byte cases differ from it by
    // one byte at the end.
    std::string good = bodyOf(proto::RaiseEvent{5, std::vector<proto::Vec3>(3)});
    struct Case {
        const char* name;
        std::string body;
    };
    // Several of these are well-formed MessagePack that breaks a rule of the messages: a repeated
    // property key is refused rather than letting one of its two values win, and vector payloads
    // must fill whole vectors of 12 bytes, so 11 and 13 both fail.
    const Case cases[] = {
        {"empty", ""},
        {"not an array", raw({0x05})},
        {"empty array", raw({0x90})},
        {"unknown type", raw({0x91, 0x63})},
        {"type is a string", raw({0x91, 0xa1, 'x'})},
        {"negative type", raw({0x91, 0xff})},
        {"too few fields", raw({0x92, 0x09, 0x05})},
        {"too many fields", raw({0x94, 0x09, 0x05, 0xc0, 0xc0})},
        {"field of the wrong type", raw({0x93, 0x09, 0xa1, 'x', 0xc0})},
        {"event code over a byte", raw({0x93, 0x09, 0xcd, 0x01, 0x00, 0xc0})},
        {"int payload over 32 bits", raw({0x93, 0x09, 0x05, 0xcf, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"float payload", raw({0x93, 0x09, 0x05, 0xca, 0, 0, 0, 0})},
        {"map payload", raw({0x93, 0x09, 0x05, 0x80})},
        {"vector of 11 bytes", raw({0x93, 0x09, 0x05, 0xc7, 11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"rotation of 12 bytes", raw({0x93, 0x09, 0x05, 0xc7, 12, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"vector array of 13 bytes", raw({0x93, 0x09, 0x05, 0xc7, 13, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"unknown extension", raw({0x93, 0x09, 0x05, 0xd4, 9, 0})},
        {"truncated", good.substr(0, good.size() - 1)},
        {"trailing byte", good + raw({0xc0})},
        {"reserved byte", raw({0x91, 0xc1})},
        {"string claims more than there is", raw({0x93, 0x09, 0x05, 0xdb, 0x7f, 0xff, 0xff, 0xff})},
        {"array claims more than there is", raw({0xdd, 0x7f, 0xff, 0xff, 0xff})},
        {"nested too deep", raw({0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x91, 0x01})},
        {"repeated property key", raw({0x92, 0x08, 0x82, 0xa1, 'k', 0x01, 0xa1, 'k', 0x02})},
        {"empty property key", raw({0x92, 0x08, 0x81, 0xa0, 0x01})},
        {"unknown failed operation", raw({0x94, 0x44, 0x63, 0x01, 0xa0})},
        {"room state short of fields", raw({0x92, 0x43, 0x91, 0xa0})},
    };
    for (const auto& c : cases) {
        auto decoded = decodeBody(c.body, WireLimits{});
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_FALSE(decoded.error.empty()) << c.name;
    }
}

TEST(RoomCodec, EnforcesEachLimitAtItsEdge) {
    WireLimits limits;
    limits.maxStringBytes = 16;
    limits.maxArrayLength = 48;
    limits.maxProperties = 2;
    struct Case {
        const char* name;
        proto::Message atLimit;
        proto::Message overLimit;
    };
    // Both sides of a pair differ just in size, so the refusal can only come from the limit. Lobby
    // keys share maxArrayLength with vector arrays, hence 48 and 49 again. The 48 keys are all the
    // same, so the codec must also let lobby keys repeat.
    const Case cases[] = {
        {"string", proto::RaiseEvent{13, std::string(16, 'a')}, proto::RaiseEvent{13, std::string(17, 'a')}},
        {"vector array", proto::RaiseEvent{5, std::vector<proto::Vec3>(48)},
         proto::RaiseEvent{5, std::vector<proto::Vec3>(49)}},
        {"properties", proto::SetRoomProperties{{{"a", true}, {"b", true}}},
         proto::SetRoomProperties{{{"a", true}, {"b", true}, {"c", true}}}},
        {"lobby keys", proto::CreateRoom{"", {2, true, true, {}, std::vector<std::string>(48, "k")}},
         proto::CreateRoom{"", {2, true, true, {}, std::vector<std::string>(49, "k")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(decodeBody(bodyOf(c.atLimit), limits));
        auto over = decodeBody(bodyOf(c.overLimit), limits);
        EXPECT_FALSE(over);
        // overLimit separates a body that is too large from one that is malformed; error alone
        // would not tell them apart.
        EXPECT_TRUE(over.overLimit) << over.error;
    }
    // A sender checks the same limits before sending.
    EXPECT_TRUE(proto::limitViolation(std::string(16, 'a'), limits).empty());
    // limitViolation answers with a text, and an empty one means that the value fits.
    EXPECT_FALSE(proto::limitViolation(std::string(17, 'a'), limits).empty());
    EXPECT_FALSE(proto::limitViolation(std::vector<proto::Vec3>(49), limits).empty());
    // The string of 16 still meets maxStringBytes, so the frame limit of 8 is the one that this
    // body breaks.
    limits.maxFrameBytes = 8;
    EXPECT_TRUE(decodeBody(bodyOf(proto::RaiseEvent{13, std::string(16, 'a')}), limits).overLimit);
}
