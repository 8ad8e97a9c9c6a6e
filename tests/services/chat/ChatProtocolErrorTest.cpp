// Broken or out-of-order frames end that connection with a protocol error, and nothing else.
#include "platform/chat/ChatTestRig.h"
#include "platform/chat/RawEnetPeer.h"
#include "protocol/chat/ChatCodec.h"

#include <gtest/gtest.h>

using namespace pool::testing::chat;
namespace pc = pool::protocol::chat;

namespace {

// The result of encode is dereferenced unchecked, so a frame passed here must be one the codec can
// encode, even when the service will refuse its content.
pc::Bytes frame(const pc::ClientFrame& f) { return *pc::encode(f); }

// Builds packets the codec itself would not produce. Characters and numbers can be mixed; each
// value is cut to one byte, so keep it within 0 to 255.
pc::Bytes raw(std::initializer_list<int> values) {
    pc::Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

}  // namespace

TEST(ChatProtocolErrors, BrokenFramesDropThatPeerOnly) {
    struct Case {
        const char* name;
        // True when the frames need an accepted connection. Otherwise the service would refuse
        // them for coming before hello, and the fault named by the case would not be reached.
        bool helloFirst;
        // The frames are sent in order. For the empty packet, {{}} is a list holding one frame of
        // zero bytes, not a list without frames.
        std::vector<pc::Bytes> frames;
        pc::CloseReason reason;
    };
    // Lengths and counts take two bytes, high byte first. In the overlong string, 0, 200 announces
    // 200 bytes while one follows; 0x40, 0x00 announces 16384 entries while none follow. The
    // hellos with a wrong version or authentication type carry a token made for R1, so the refusal
    // comes from the field the case names.
    const std::vector<Case> cases = {
        {"empty packet", false, {{}}, pc::CloseReason::ProtocolError},
        {"unknown opcode", true, {raw({0x42, 1, 2, 3})}, pc::CloseReason::ProtocolError},
        {"string longer than the packet", true, {raw({0x07, 0, 2, 'B', '2', 0, 200, 'x'})}, pc::CloseReason::ProtocolError},
        {"list count overrunning the packet", true, {raw({0x05, 0x40, 0x00})}, pc::CloseReason::ProtocolError},
        {"trailing bytes", true, {raw({0x02, 0, 0, 9})}, pc::CloseReason::ProtocolError},
        {"a service opcode from a client", true, {raw({0x86, 8, 0, 0})}, pc::CloseReason::ProtocolError},
        {"an operation before hello", false, {frame(pc::Subscribe{{"invitationsChannel"}})}, pc::CloseReason::ProtocolError},
        {"hello twice", true, {frame(pc::Hello{})}, pc::CloseReason::ProtocolError},
        {"receiver id that is not a player id", true, {frame(pc::SendPrivate{"B:2", "x"})}, pc::CloseReason::ProtocolError},
        {"friend id that is not a player id", true, {frame(pc::AddFriends{{"B2", ""}})}, pc::CloseReason::ProtocolError},
        {"removed id that is not a player id", true, {frame(pc::RemoveFriends{{"B 2"}})}, pc::CloseReason::ProtocolError},
        {"hello of another protocol version", false,
         {frame(pc::Hello{9, kAppId, "1.0", pc::kAuthTypeCustom, "R1", {{"Token", ChatTestRig::token("R1")}}})},
         pc::CloseReason::AuthenticationFailed},
        {"hello with an unknown authentication type", false,
         {frame(pc::Hello{pc::kProtocolVersion, kAppId, "1.0", 7, "R1", {{"Token", ChatTestRig::token("R1")}}})},
         pc::CloseReason::AuthenticationFailed},
        {"hello with a user id that is not a player id", false,
         {frame(pc::Hello{pc::kProtocolVersion, kAppId, "1.0", pc::kAuthTypeCustom, "R.1", {}})},
         pc::CloseReason::AuthenticationFailed},
    };

    // The service and both bystanders live through all the cases, so harm done by one broken peer
    // would show in the rounds after it.
    ChatTestRig rig;
    ChatUser& a = rig.connect("A1");
    ChatUser& b = rig.connect("B2");
    for (const Case& c : cases) {
        RawEnetPeer peer;
        ASSERT_TRUE(peer.link(rig.port())) << c.name;
        if (c.helloFirst) {
            peer.sendHello("R1", ChatTestRig::token("R1"));
            // The welcome has to be read before the bad frames go out: it proves that the hello
            // was accepted and that the frames meet an authenticated peer.
            auto welcome = peer.nextFrame();
            ASSERT_TRUE(welcome) << c.name;
            ASSERT_TRUE(std::holds_alternative<pc::Welcome>(*pc::decodeServerFrame(*welcome).frame)) << c.name;
        }
        for (const pc::Bytes& bytes : c.frames) peer.send(bytes);
        // The reason travels as the 32-bit code of the disconnect itself, so it is checked here
        // without reading a Close frame.
        auto code = peer.waitDisconnect();
        ASSERT_TRUE(code) << c.name << ": the service kept the peer";
        EXPECT_EQ(*code, static_cast<std::uint32_t>(c.reason)) << c.name;

        // A message from A to B after each drop shows that the service still relays for others.
        std::size_t seen = b.listener.messages.size();
        ASSERT_TRUE(a.client->sendPrivateMessage("B2", c.name));
        ASSERT_TRUE(rig.pumpUntil([&] { return b.listener.messages.size() > seen; })) << c.name;
    }
    EXPECT_TRUE(a.listener.disconnects.empty());
    EXPECT_TRUE(b.listener.disconnects.empty());
}

TEST(ChatProtocolErrors, TheCloseFrameSaysWhatWasWrong) {
    ChatTestRig rig;
    RawEnetPeer peer;
    ASSERT_TRUE(peer.link(rig.port()));
    // The length 0, 9 promises nine bytes and the packet ends there. The opcode and the length
    // take bytes 0 to 2, so the missing string starts at byte 3, the position given in the text
    // below.
    peer.send(raw({0x07, 0, 9}));
    auto bytes = peer.nextFrame();
    ASSERT_TRUE(bytes);
    auto decoded = pc::decodeServerFrame(*bytes);
    // A frame that fails to decode would leave nothing to dereference, so this stops the test and
    // prints the decoder's error.
    ASSERT_TRUE(decoded.frame) << decoded.error;
    auto close = std::get<pc::Close>(*decoded.frame);
    EXPECT_EQ(close.reason, pc::CloseReason::ProtocolError);
    EXPECT_EQ(close.text, "protocol error: truncated string at byte 3");
}

TEST(ChatProtocolErrors, APeerThatNeverSaysHelloIsDropped) {
    pool::services::chat::ChatLimits limits;
    // Short, so the test need not wait for the default. The peer links and then stays silent, and
    // the reason must be the time-out, not a failed authentication.
    limits.helloTimeout = std::chrono::milliseconds(200);
    ChatTestRig rig(limits);
    RawEnetPeer peer;
    ASSERT_TRUE(peer.link(rig.port()));
    auto code = peer.waitDisconnect();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, static_cast<std::uint32_t>(pc::CloseReason::AuthenticationTimeout));
}
