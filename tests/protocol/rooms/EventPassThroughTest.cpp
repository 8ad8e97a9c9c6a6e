// The relay's pass-through must agree with the full decoder: it relays exactly what the codec would
// have encoded, and it never takes a body the decoder refuses.
#include "SampleMessages.h"

#include "protocol/rooms/EventPassThrough.h"
#include "protocol/rooms/RoomCodec.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace proto = pool::protocol::rooms;
using proto::decodeBody;
using proto::encodeFrame;
using proto::readRawEvent;
using proto::WireLimits;

using proto::samples::bodyOf;
using proto::samples::raw;

namespace {

// Returns just the frame that appendEventReceived added. The output starts out non-empty, so an
// implementation that cleared or overwrote what was queued fails the prefix check. That check is
// an EXPECT because gtest's ASSERT macros can't stand in a function that returns a value.
std::string relayed(std::int32_t sender, const proto::RawEvent& event) {
    std::string out = "kept";  // appended after what the queue holds already
    proto::appendEventReceived(out, sender, event);
    EXPECT_EQ(out.substr(0, 4), "kept");
    return out.substr(4);
}

// What the relay sends for `body` from `sender` equals what the full decoder and the codec give.
void expectSameAsTheCodec(const std::string& body, std::int32_t sender, const WireLimits& limits) {
    // Takes the body down both paths: readRawEvent with the relay, and decodeBody with the codec.
    auto event = readRawEvent(body, limits);
    ASSERT_TRUE(event);
    auto decoded = decodeBody(body, limits);
    ASSERT_TRUE(decoded) << decoded.error;
    const auto& request = std::get<proto::RaiseEvent>(*decoded.message);
    EXPECT_EQ(event->code, request.code);
    std::string frame = relayed(sender, *event);
    // The relayed frame is decoded again instead of being compared byte for byte, so a value may
    // keep the longer form in which it arrived, as long as it reads back the same.
    auto back = decodeBody(std::string_view(frame).substr(proto::kFrameHeaderBytes), limits);
    ASSERT_TRUE(back) << back.error;
    // Compared encoded, so that floats count bit for bit (a NaN equals itself).
    EXPECT_EQ(encodeFrame(*back.message), encodeFrame(proto::EventReceived{sender, request.code, request.content}));
    // Reads the big-endian length prefix. Without the unsigned casts a byte of 0x80 or more would
    // turn negative where char is signed and spoil the result; bytes 00 00 01 02 give 258.
    std::size_t announced = static_cast<unsigned char>(frame[0]) << 24 | static_cast<unsigned char>(frame[1]) << 16 |
                            static_cast<unsigned char>(frame[2]) << 8 | static_cast<unsigned char>(frame[3]);
    EXPECT_EQ(announced, frame.size() - proto::kFrameHeaderBytes);
}

}  // namespace

TEST(EventPassThrough, RelaysEveryValueKindByteForByteAsTheCodecWould) {
    // These sit on both sides of the points where MessagePack moves to a wider integer: 127 fits
    // in one byte and 128 needs two, -32 fits in one and -33 needs two. The frame must match the
    // codec's exactly, so the relay has to pick the same width for the sender.
    const std::int32_t senders[] = {1, 2, 127, 128, 255, 256, 65535, 65536, std::numeric_limits<std::int32_t>::max(),
                                    -1, -32, -33, -128, -129, -32768, -32769, std::numeric_limits<std::int32_t>::min()};
    const std::uint8_t codes[] = {0, 5, 127, 128, 192, 255};
    for (const auto& value : proto::samples::everyValueKind()) {
        for (std::uint8_t code : codes) {
            std::string body = bodyOf(proto::RaiseEvent{code, value});
            auto event = readRawEvent(body, WireLimits{});
            ASSERT_TRUE(event) << "code " << int(code);
            for (std::int32_t sender : senders) {
                SCOPED_TRACE(testing::Message() << "code " << int(code) << " sender " << sender);
                EXPECT_EQ(relayed(sender, *event), encodeFrame(proto::EventReceived{sender, code, value}));
            }
        }
    }
}

TEST(EventPassThrough, TakesOtherEncodingsOfTheSameValuesAsTheDecoderReadsThem) {
    std::string floats12(12, '\x01');
    std::string floats16(16, '\x02');
    // The width of a number says nothing about its range: a uint64 holding 9 and an int64 holding
    // the int32 minimum both have to be taken, so the reader must judge the value and not the
    // marker.
    const std::pair<const char*, std::string> cases[] = {
        {"code as uint8", raw({0x93, 0x09, 0xcc, 0x05, 0xc0})},
        {"int as int8", raw({0x93, 0x09, 0x05, 0xd0, 0x85})},
        {"int as int16", raw({0x93, 0x09, 0x05, 0xd1, 0x80, 0x00})},
        {"positive int as int8", raw({0x93, 0x09, 0x05, 0xd0, 0x05})},
        {"int as uint16", raw({0x93, 0x09, 0x05, 0xcd, 0x00, 0x07})},
        {"int32 max as uint32", raw({0x93, 0x09, 0x05, 0xce, 0x7f, 0xff, 0xff, 0xff})},
        {"int as uint64", raw({0x93, 0x09, 0x05, 0xcf, 0, 0, 0, 0, 0, 0, 0, 9})},
        {"int32 min as int64", raw({0x93, 0x09, 0x05, 0xd3, 0xff, 0xff, 0xff, 0xff, 0x80, 0, 0, 0})},
        {"short string as str8", raw({0x93, 0x09, 0x05, 0xd9, 0x02, 'o', 'k'})},
        {"short string as str16", raw({0x93, 0x09, 0x05, 0xda, 0x00, 0x02, 'o', 'k'})},
        {"short string as str32", raw({0x93, 0x09, 0x05, 0xdb, 0, 0, 0, 0x02, 'o', 'k'})},
        {"vector as ext16", raw({0x93, 0x09, 0x05, 0xc8, 0x00, 12, 0x01}) + floats12},
        {"rotation as ext8", raw({0x93, 0x09, 0x05, 0xc7, 16, 0x02}) + floats16},
        {"vector array as ext32", raw({0x93, 0x09, 0x05, 0xc9, 0, 0, 0, 12, 0x03}) + floats12},
        {"empty vector array", raw({0x93, 0x09, 0x05, 0xc7, 0, 0x03})},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        expectSameAsTheCodec(body, 2, WireLimits{});
    }
}

TEST(EventPassThrough, LeavesEverythingElseToTheFullDecoder) {
    WireLimits limits;
    limits.maxStringBytes = 16;
    limits.maxArrayLength = 4;
    std::string event = bodyOf(proto::RaiseEvent{5, std::int32_t{7}});
    // Refused here means just that the raw reader does not take the body. The long array header
    // holds a valid event that is left to decodeBody, while others, such as an int over 32 bits,
    // are invalid for both.
    const std::pair<const char*, std::string> cases[] = {
        {"another message", bodyOf(proto::Ping{3})},
        {"a server message", bodyOf(proto::EventReceived{1, 5, std::int32_t{7}})},
        {"a valid event with a long array header", raw({0xdc, 0x00, 0x03, 0x09, 0x05, 0xc0})},
        {"code as int8", raw({0x93, 0x09, 0xd0, 0x05, 0xc0})},
        {"code over a byte", raw({0x93, 0x09, 0xcd, 0x01, 0x00, 0xc0})},
        {"too few fields", raw({0x92, 0x09, 0x05})},
        {"int over 32 bits", raw({0x93, 0x09, 0x05, 0xcf, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"uint32 over int32", raw({0x93, 0x09, 0x05, 0xce, 0x80, 0, 0, 0})},
        {"int64 under int32", raw({0x93, 0x09, 0x05, 0xd3, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff})},
        {"float", raw({0x93, 0x09, 0x05, 0xca, 0, 0, 0, 0})},
        {"map", raw({0x93, 0x09, 0x05, 0x80})},
        {"array", raw({0x93, 0x09, 0x05, 0x90})},
        {"binary", raw({0x93, 0x09, 0x05, 0xc4, 0x01, 0x00})},
        {"reserved byte", raw({0x93, 0x09, 0x05, 0xc1})},
        {"string over the limit", bodyOf(proto::RaiseEvent{5, std::string(17, 'x')})},
        {"vector array over the limit", bodyOf(proto::RaiseEvent{5, std::vector<proto::Vec3>(5)})},
        {"vector of 11 bytes", raw({0x93, 0x09, 0x05, 0xc7, 11, 1}) + std::string(11, '\0')},
        {"rotation of 12 bytes", raw({0x93, 0x09, 0x05, 0xc7, 12, 2}) + std::string(12, '\0')},
        {"vector array of 13 bytes", raw({0x93, 0x09, 0x05, 0xc7, 13, 3}) + std::string(13, '\0')},
        {"unknown extension", raw({0x93, 0x09, 0x05, 0xd4, 9, 0})},
        {"negative extension type", raw({0x93, 0x09, 0x05, 0xd4, 0xff, 0})},
        {"string claims more than there is", raw({0x93, 0x09, 0x05, 0xdb, 0x7f, 0xff, 0xff, 0xff})},
        {"truncated", event.substr(0, event.size() - 1)},
        {"no value", raw({0x93, 0x09, 0x05})},
        {"trailing byte", event + raw({0xc0})},
        {"empty", ""},
    };
    for (const auto& [name, body] : cases) EXPECT_FALSE(readRawEvent(body, limits)) << name;
    // Lowered after the loop, so that the frame limit can't be what refused the cases above.
    limits.maxFrameBytes = event.size() - 1;
    EXPECT_FALSE(readRawEvent(event, limits)) << "a body over the frame limit";
}

TEST(EventPassThrough, NeverTakesABodyTheDecoderRefuses) {
    // Broken copies of every event: each one the pass-through takes must decode, to the same event.
    WireLimits limits;
    // Close to what the samples need, the longest string being 30 bytes and the longest array 48
    // vectors, so a changed length can run into a limit while the unbroken bodies stay inside.
    limits.maxStringBytes = 40;
    limits.maxArrayLength = 48;
    std::vector<std::string> bodies;
    // Code 200 takes two bytes, so even the shortest body has five: array header, message type,
    // two for the code and one for the value. The remainders by size and by size minus 2 below
    // rely on that.
    for (const auto& value : proto::samples::everyValueKind()) bodies.push_back(bodyOf(proto::RaiseEvent{200, value}));
    // The fixed seed gives the same rounds on each run of a build, so the round number in a
    // failure's trace is enough to find the body again.
    std::mt19937 random(20261225);
    int taken = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string body = bodies[random() % bodies.size()];
        switch (random() % 4) {
            case 0: body[random() % body.size()] = static_cast<char>(random()); break;
            case 1: body.resize(random() % body.size()); break;
            case 2: body.insert(random() % (body.size() + 1), 1, static_cast<char>(random())); break;
            // Leaves the array header and message type alone and writes one of 0xc0 to 0xdf, the
            // range where MessagePack keeps nil, the bools and its explicit-length markers.
            default: body[2 + random() % (body.size() - 2)] = static_cast<char>(0xc0 + random() % 32); break;
        }
        if (!readRawEvent(body, limits)) continue;
        ++taken;
        SCOPED_TRACE(round);
        expectSameAsTheCodec(body, 3, limits);
        // A failed ASSERT in the helper returns from the helper alone, so without this the loop
        // would go on and could report the same fault thousands of times.
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_GT(taken, 1000) << "the mutations leave many bodies valid, so the check means something";
}

TEST(EventPassThrough, AnswersPingsAsTheCodecWould) {
    const std::uint32_t tokens[] = {0, 1, 127, 128, 255, 256, 65535, 65536, std::numeric_limits<std::uint32_t>::max()};
    for (std::uint32_t token : tokens) {
        auto read = proto::readPing(bodyOf(proto::Ping{token}));
        // Token 0 must count as read, which is why presence and value are checked apart.
        ASSERT_TRUE(read) << token;
        EXPECT_EQ(*read, token);
        std::string out = "kept";
        proto::appendPong(out, token);
        EXPECT_EQ(out, "kept" + encodeFrame(proto::Pong{token})) << token;
    }
    // The uint64 token holds just 1, yet readPing leaves it alone, unlike readRawEvent, which
    // takes an int in that form.
    const std::pair<const char*, std::string> others[] = {
        {"a token as uint64", raw({0x92, 0x0a, 0xcf, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"a negative token", raw({0x92, 0x0a, 0xff})},
        {"no token", raw({0x91, 0x0a})},
        {"a short token", raw({0x92, 0x0a, 0xcd, 0x01})},
        {"a trailing byte", bodyOf(proto::Ping{7}) + raw({0xc0})},
        {"a pong", bodyOf(proto::Pong{7})},
        {"an event", bodyOf(proto::RaiseEvent{5, std::int32_t{7}})},
    };
    for (const auto& [name, body] : others) EXPECT_FALSE(proto::readPing(body)) << name;
}
