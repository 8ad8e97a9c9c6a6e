/*
 * Checks the binary chat frames in both directions: sample frames are encoded and decoded back,
 * then damaged ones are fed to the decoders. The two sample lists feed both the round trip and the
 * cutting test, so a frame type added there is covered by both. Hand-written byte arrays pin the
 * layout: an opcode byte, then fields in which strings and lists start with a 16-bit length or
 * count, high byte first. The last tests cover the limits of encoding and the names built from
 * user ids.
 */
#include "protocol/chat/ChatCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pool::protocol::chat;

namespace {

// The values sit on edges: a default Hello, an empty string in a list, an empty list, a negative
// status, and a text with a zero byte inside. That text needs the explicit length 5, or the string
// would end after "a;b".
std::vector<ClientFrame> sampleClientFrames() {
    return {
        Hello{kProtocolVersion, "app", "1.0", kAuthTypeCustom, "A1", {{"username", "A1"}, {"Token", "t.1.x"}}},
        Hello{},
        Subscribe{{"invitationsChannel", ""}},
        Unsubscribe{{}},
        SetStatus{-7, true, "busy"},
        AddFriends{{"B2", "C3"}},
        RemoveFriends{{"B2"}},
        SendPrivate{"B2", std::string("a;b\0c", 5)},
    };
}

std::vector<ServerFrame> sampleServerFrames() {
    return {
        Welcome{"A1"},
        Subscribed{{{"invitationsChannel", true}, {"x", false}}},
        Unsubscribed{{"invitationsChannel"}},
        StatusUpdate{"B2", 2, false, ""},
        PrivateMessage{"A1", "A1:B2", "INVITE_SEND;B2A1;Ann;100;1"},
        Close{CloseReason::RateLimited, "too many messages"},
    };
}

// Takes ints so that hex values and characters can be mixed without narrowing errors; each value
// keeps only its low 8 bits.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

}  // namespace

TEST(ChatCodec, EveryFrameRoundTrips) {
    for (const ClientFrame& frame : sampleClientFrames()) {
        auto encoded = encode(frame);
        ASSERT_TRUE(encoded);
        auto decoded = decodeClientFrame(*encoded);
        ASSERT_TRUE(decoded.frame) << decoded.error;
        EXPECT_EQ(*decoded.frame, frame) << "frame index " << frame.index();
    }
    for (const ServerFrame& frame : sampleServerFrames()) {
        auto encoded = encode(frame);
        ASSERT_TRUE(encoded);
        auto decoded = decodeServerFrame(*encoded);
        ASSERT_TRUE(decoded.frame) << decoded.error;
        EXPECT_EQ(*decoded.frame, frame) << "frame index " << frame.index();
    }
}

TEST(ChatCodec, EveryCutOfAValidFrameIsRefused) {
    for (const ClientFrame& frame : sampleClientFrames()) {
        Bytes whole = *encode(frame);
        // Starts at 0, so the empty frame is included, and stops one byte short of the whole
        // frame, which is valid.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            auto decoded = decodeClientFrame(std::span(whole).first(cut));
            EXPECT_FALSE(decoded.frame) << "client frame " << frame.index() << " cut at " << cut;
            EXPECT_FALSE(decoded.error.empty());
        }
        // Done after the cuts because it changes the buffer they are taken from. A decoder must
        // use up the whole frame, so one extra byte is an error.
        whole.push_back(0);
        EXPECT_FALSE(decodeClientFrame(whole).frame) << "trailing byte after client frame " << frame.index();
    }
    for (const ServerFrame& frame : sampleServerFrames()) {
        Bytes whole = *encode(frame);
        for (std::size_t cut = 0; cut < whole.size(); ++cut)
            EXPECT_FALSE(decodeServerFrame(std::span(whole).first(cut)).frame)
                << "server frame " << frame.index() << " cut at " << cut;
    }
}

TEST(ChatCodec, BrokenClientFramesSayWhatBroke) {
    struct Case {
        const char* name;
        Bytes frame;
        const char* error;
    };
    // Byte positions count from the opcode at 0. In {0x05, 0, 2, 0, 1, 'B'} the count 2 needs at
    // least two lengths of 2 bytes, but only 3 bytes are left at byte 3, so the count is refused.
    // One byte more passes that check; the first item then takes bytes 3 to 5, and the second
    // length breaks off at byte 6.
    const std::vector<Case> cases = {
        {"empty", {}, "empty frame"},
        {"opcode zero", bytes({0}), "unknown opcode 0"},
        {"server opcode from a client", bytes({0x81, 0, 1, 'A'}), "unknown opcode 129"},
        {"unknown opcode", bytes({0x7f}), "unknown opcode 127"},
        {"string longer than the frame", bytes({0x07, 0, 9, 'B'}), "truncated string at byte 3"},
        {"length cut in half", bytes({0x07, 0}), "truncated 16-bit integer at byte 1"},
        {"list count overruns", bytes({0x02, 0xff, 0xff, 0, 0}), "count 65535 overruns the frame"},
        {"list count past what is left", bytes({0x05, 0, 2, 0, 1, 'B'}), "count 2 overruns the frame at byte 3"},
        {"second list item cut", bytes({0x05, 0, 2, 0, 1, 'B', 0}), "truncated 16-bit integer at byte 6"},
        {"flag byte not 0 or 1", bytes({0x04, 0, 0, 0, 2, 7, 0, 0}), "flag byte 7 is neither 0 nor 1"},
        {"status cut short", bytes({0x04, 0, 0}), "truncated 32-bit integer at byte 1"},
        {"trailing bytes", bytes({0x06, 0, 0, 1, 2}), "2 trailing bytes at byte 3"},
        {"hello without parameters count", bytes({0x01, 1, 0, 0, 0, 0, 1, 0, 1, 'A'}), "truncated 16-bit"},
        {"hello parameter count overruns", bytes({0x01, 1, 0, 0, 0, 0, 1, 0, 1, 'A', 0, 3, 0, 0, 0, 0}),
         "count 3 overruns"},
        {"hello parameter without value", bytes({0x01, 1, 0, 0, 0, 0, 1, 0, 1, 'A', 0, 1, 0, 1, 'k', 0}),
         "truncated 16-bit integer at byte 15"},
    };
    for (const Case& c : cases) {
        auto decoded = decodeClientFrame(c.frame);
        EXPECT_FALSE(decoded.frame) << c.name;
        // Looks for the expected text anywhere in the error, so a case may give only part of the
        // message.
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << c.name << ": got \"" << decoded.error << '"';
    }
}

TEST(ChatCodec, BrokenServerFramesAreRefused) {
    const std::vector<Bytes> cases = {
        {},
        bytes({0x01, 1}),                         // a client opcode from the service
        bytes({0x82, 0, 1, 0, 1, 'x', 5}),        // subscribe result flag 5
        bytes({0x84, 0, 1, 'B', 0, 0, 0}),        // status cut short
        bytes({0x85, 0, 1, 'A', 0, 0}),           // private message without text
        bytes({0x86}),                            // close without reason
        bytes({0x81, 0, 1, 'A', 'B'}),            // trailing byte
    };
    for (const Bytes& frame : cases) EXPECT_FALSE(decodeServerFrame(frame).frame) << frame.size() << " bytes";
}

TEST(ChatCodec, UnknownCloseReasonsStillDecode) {
    // Reason 200 has no name, yet the frame decodes and describe supplies a fallback text, so an
    // unfamiliar reason does not cost the receiver the whole Close frame.
    auto decoded = decodeServerFrame(bytes({0x86, 200, 0, 0}));
    ASSERT_TRUE(decoded.frame) << decoded.error;
    EXPECT_EQ(describe(std::get<Close>(*decoded.frame).reason), "unknown reason");
}

TEST(ChatCodec, RefusesToEncodeWhatTheWireCannotCarry) {
    // 65535 is the largest value a 16-bit length can hold; 65536 would wrap to 0. The encoder
    // refuses it rather than send a wrong length, and the same limit holds for list counts.
    EXPECT_FALSE(encode(ClientFrame(SendPrivate{"B2", std::string(65536, 'x')})));
    EXPECT_TRUE(encode(ClientFrame(SendPrivate{"B2", std::string(65535, 'x')})));
    EXPECT_FALSE(encode(ClientFrame(AddFriends{std::vector<std::string>(65536, "B")})));
}

TEST(ChatNames, UserIdsAreTheBackEndsPlayerIds) {
    EXPECT_TRUE(isValidUserId("A1b2"));
    EXPECT_TRUE(isValidUserId(std::string(64, 'z')));
    // Ids have 1 to 64 characters. The colon is refused because it separates the two ids in a
    // private channel name, and the last case is a letter outside ASCII, two bytes in UTF-8.
    for (std::string bad : {std::string(), std::string(65, 'z'), std::string("a:b"), std::string("a b"),
                            std::string("\xc3\xa9")})
        EXPECT_FALSE(isValidUserId(bad)) << bad;
}

TEST(ChatNames, PrivateChannelIsTheSameFromBothEnds) {
    // The smaller id goes first whichever way round the arguments come, so both users arrive at
    // the same channel.
    EXPECT_EQ(privateChannelName("B2", "A1"), "A1:B2");
    EXPECT_EQ(privateChannelName("A1", "B2"), "A1:B2");
}
