// A client over a limit is disconnected with the matching reason; everyone else carries on.
#include "platform/chat/ChatTestRig.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pool::testing::chat;
using pool::platform::chat::ChatClient;
using pool::platform::chat::ChatDisconnectCause;
using pool::protocol::chat::CloseReason;

namespace {

// The limits are small so that a few calls cross them. The cases go just past them: 101 bytes of
// text against 100, 17 of status against 16, a fourth channel against 3, a sixth friend against 5.
pool::services::chat::ChatLimits tightLimits() {
    pool::services::chat::ChatLimits limits;
    limits.maxFrameBytes = 1024;
    limits.maxMessageBytes = 100;
    limits.maxStatusMessageBytes = 16;
    limits.maxSubscriptions = 3;
    limits.maxFriends = 5;
    limits.framesPerSecond = 10;
    // The burst must also cover the users who stay. The follower sends two operations a round over
    // eight cases, 16 in all, so it stays under 40 even if nothing refills.
    limits.frameBurst = 40;
    return limits;
}

// Numbers the ids from zero: ids("F", 6) gives F0 to F5. Different prefixes give ids that do not
// overlap, which the "over time" case for friends relies on.
std::vector<std::string> ids(const char* prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

}  // namespace

TEST(ChatLimits, AnOffenderIsDisconnectedAndOthersCarryOn) {
    struct Case {
        const char* name;
        std::function<void(ChatClient&)> offend;
        CloseReason reason;
    };
    const std::vector<Case> cases = {
        {"text one byte over the limit", [](ChatClient& c) { c.sendPrivateMessage("B2", std::string(101, 'x')); },
         CloseReason::MessageTooLarge},
        {"frame over the frame limit", [](ChatClient& c) { c.sendPrivateMessage("B2", std::string(60000, 'x')); },
         CloseReason::MessageTooLarge},
        {"status message over the limit", [](ChatClient& c) { c.setOnlineStatus(2, std::string(17, 'x')); },
         CloseReason::MessageTooLarge},
        {"flood of messages",
         [](ChatClient& c) {
             // 200 sends in a row with no pause: far past the burst of 40, and at 10 a second the
             // refill cannot make up the difference.
             for (int i = 0; i < 200; ++i) c.sendPrivateMessage("B2", "spam");
         },
         CloseReason::RateLimited},
        {"too many channels at once", [](ChatClient& c) { c.subscribe({"a", "b", "c", "d"}); },
         CloseReason::TooManySubscriptions},
        {"too many channels over time",
         [](ChatClient& c) {
             // Two channels, then a third beside two known ones, is exactly the limit of 3. The
             // "d" that follows is the fourth distinct channel and the one that offends.
             c.subscribe({"a", "b"});
             c.subscribe({"a", "b", "c"});  // the same channels again count once
             c.subscribe({"d"});
         },
         CloseReason::TooManySubscriptions},
        {"too many friends", [](ChatClient& c) { c.addFriends(ids("F", 6)); }, CloseReason::TooManyFriends},
        {"too many friends over time",
         [](ChatClient& c) {
             // Neither call is too large alone. The limit applies to the sum held by the
             // connection, 4 + 2 = 6 against 5.
             c.addFriends(ids("F", 4));
             c.addFriends(ids("G", 2));
         },
         CloseReason::TooManyFriends},
    };

    ChatTestRig rig(tightLimits());
    ChatUser& b = rig.connect("B2");
    ChatUser& c = rig.connect("C3");
    ChatUser& follower = rig.connect("F9");
    int round = 0;
    for (const Case& k : cases) {
        // A fresh id each round keeps the status of an earlier offender from satisfying this
        // round's waits.
        std::string offenderId = "X" + std::to_string(round++);
        ASSERT_TRUE(follower.client->addFriends({offenderId}));
        ChatUser& offender = rig.connect(offenderId);
        // Seeing the offender online first matters: a friend who is offline is reported as 0 when
        // added, so without this wait the later check for 0 could pass before the offender had
        // left.
        ASSERT_TRUE(rig.pumpUntil([&] { return follower.listener.lastStatusOf(offenderId) == 2; })) << k.name;

        k.offend(*offender.client);
        ASSERT_TRUE(rig.pumpUntil([&] { return !offender.listener.disconnects.empty(); })) << k.name;
        const auto& why = offender.listener.disconnects.front();
        EXPECT_EQ(why.cause, ChatDisconnectCause::ServerClosed) << k.name;
        EXPECT_EQ(why.reason, k.reason) << k.name << ": " << why.message;
        EXPECT_TRUE(rig.pumpUntil([&] { return follower.listener.lastStatusOf(offenderId) == 0; }))
            << k.name << ": the offender's followers see it go offline";
        // Without this the follower would collect one friend a round and break the limit of 5
        // itself.
        ASSERT_TRUE(follower.client->removeFriends({offenderId}));

        // Counted before the send, so the wait below ends on this round's message and not on an
        // earlier one.
        std::size_t seen = c.listener.messages.size();
        ASSERT_TRUE(b.client->sendPrivateMessage("C3", k.name));
        ASSERT_TRUE(rig.pumpUntil([&] { return c.listener.messages.size() > seen; })) << k.name;
        EXPECT_EQ(c.listener.messages.back().message, k.name);
    }
    EXPECT_TRUE(b.listener.disconnects.empty());
    EXPECT_TRUE(c.listener.disconnects.empty());
    EXPECT_TRUE(follower.listener.disconnects.empty());
}

// The other side of the boundary: each amount equals its limit, 100 bytes of text, 16 of status, 5
// friends and 3 channels.
TEST(ChatLimits, ATextAtTheLimitPasses) {
    ChatTestRig rig(tightLimits());
    ChatUser& a = rig.connect("A1");
    ChatUser& b = rig.connect("B2");
    ASSERT_TRUE(a.client->sendPrivateMessage("B2", std::string(100, 'x')));
    ASSERT_TRUE(a.client->setOnlineStatus(2, std::string(16, 'x')));
    ASSERT_TRUE(a.client->addFriends(ids("F", 5)));
    ASSERT_TRUE(a.client->subscribe({"a", "b", "c"}));
    // The subscription is A's last request, so its answer shows that the service has got past the
    // earlier ones without closing the connection.
    ASSERT_TRUE(rig.pumpUntil([&] { return !b.listener.messages.empty() && !a.listener.subscribedResults.empty(); }));
    EXPECT_EQ(b.listener.messages[0].message.size(), 100u);
    EXPECT_TRUE(a.listener.disconnects.empty());
}
