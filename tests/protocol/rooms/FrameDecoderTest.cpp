/*
 * Checks how a byte stream is cut back into message bodies, however the bytes are split on
 * arrival. Encoded frames go in through feed(), next() is drained until it gives nothing, and
 * decodeBody turns the bodies into messages to compare with the originals. A length prefix of zero
 * or over the limit must end the stream for good.
 */
#include "SampleMessages.h"

#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomCodec.h"

#include <gtest/gtest.h>

namespace proto = pool::protocol::rooms;

namespace {

std::vector<proto::Message> decodeAll(proto::FrameDecoder& decoder) {
    std::vector<proto::Message> out;
    while (auto body = decoder.next()) {
        auto decoded = proto::decodeBody(*body, proto::WireLimits{});
        EXPECT_TRUE(decoded) << decoded.error;
        if (decoded) out.push_back(*decoded.message);
    }
    return out;
}

}  // namespace

TEST(FrameDecoder, EveryFrameSplitAtEveryByteComesOutWhole) {
    for (const auto& message : proto::samples::everyMessage()) {
        std::string frame = proto::encodeFrame(message);
        // Both ends are included, so one of the two feeds is empty at the first and the last cut;
        // a 9-byte frame is tried in 10 ways.
        for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
            proto::FrameDecoder decoder(proto::WireLimits{}.maxFrameBytes);
            decoder.feed(std::string_view(frame).substr(0, cut));
            auto early = decodeAll(decoder);
            decoder.feed(std::string_view(frame).substr(cut));
            auto late = decodeAll(decoder);
            // Must be an ASSERT, since the next line calls front() on one of the two lists.
            ASSERT_EQ(early.size() + late.size(), 1u) << proto::messageName(message) << " cut at " << cut;
            EXPECT_EQ(cut == frame.size() ? early.front() : late.front(), message);
            EXPECT_EQ(decoder.buffered(), 0u);
        }
    }
}

TEST(FrameDecoder, AStreamFedOneByteAtATimeKeepsItsOrder) {
    std::string stream;
    auto messages = proto::samples::everyMessage();
    for (const auto& m : messages) stream += proto::encodeFrame(m);
    proto::FrameDecoder decoder(proto::WireLimits{}.maxFrameBytes);
    std::vector<proto::Message> out;
    for (char c : stream) {
        // The view points at a loop variable that is overwritten by the next byte, so feed() has
        // to keep its own copy.
        decoder.feed(std::string_view(&c, 1));
        for (auto& m : decodeAll(decoder)) out.push_back(std::move(m));
    }
    EXPECT_EQ(out, messages);
}

TEST(FrameDecoder, BadLengthsFailTheStreamForGood) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The explicit length of 4 keeps the zero bytes that would otherwise end the literal. 00 00 01
    // 01 announces 257 against a limit of 256.
    const Case cases[] = {
        {"zero length", std::string(4, '\0')},
        {"one over the limit", std::string("\x00\x00\x01\x01", 4)},
        {"huge", std::string("\xff\xff\xff\xff", 4)},
    };
    for (const auto& c : cases) {
        proto::FrameDecoder decoder(256);
        decoder.feed(c.bytes);
        EXPECT_FALSE(decoder.next()) << c.name;
        EXPECT_TRUE(decoder.failed()) << c.name;
        decoder.feed(proto::encodeFrame(proto::LobbyJoined{}));
        EXPECT_FALSE(decoder.next()) << c.name << ": nothing after a failure";
    }
    proto::FrameDecoder atLimit(256);
    atLimit.feed(std::string("\x00\x00\x01\x00", 4) + std::string(256, 'x'));
    EXPECT_TRUE(atLimit.next()) << "a frame of exactly the limit passes the framing";
}
