// The game connects again at once after any disconnection; the service must take it at once,
// even while it still holds the older connection of the same user.
#include "platform/chat/ChatTestRig.h"
#include "platform/chat/RawEnetPeer.h"

#include <gtest/gtest.h>

using namespace pool::testing::chat;
using pool::platform::chat::ChatClient;
using pool::platform::chat::ChatDisconnect;
using pool::platform::chat::ChatDisconnectCause;
using pool::protocol::chat::CloseReason;

namespace {

// Lowers the burst alone and keeps the other defaults. Reconnecting must not depend on the limits
// being loose, as a new connection follows each drop.
pool::services::chat::ChatLimits floodLimits() {
    pool::services::chat::ChatLimits limits;
    limits.frameBurst = 20;
    return limits;
}

// 100 sends against a burst of 20 get the client dropped for its rate. In these tests nobody is
// connected as Z9, so the spam lands in no listener that is checked.
void flood(ChatClient& client) {
    for (int i = 0; i < 100; ++i) client.sendPrivateMessage("Z9", "spam");
}

}  // namespace

TEST(ChatReconnect, AClientConnectsAgainFromItsDisconnectedCallback) {
    ChatTestRig rig(floodLimits());
    ChatUser& follower = rig.connect("F9");
    ASSERT_TRUE(follower.client->addFriends({"A1"}));
    ChatUser& a = rig.connect("A1");
    // Set after the first connection is up. It starts the next attempt while the client is still
    // reporting the loss of the last one, so the client must be ready to connect before it makes
    // this call.
    a.listener.whenDisconnected = [&](const ChatDisconnect&) {
        EXPECT_TRUE(rig.startConnect(a, ChatTestRig::token("A1")));
    };
    flood(*a.client);
    // The listener counts over its whole life: one for the first connection, two once the new one
    // is accepted.
    ASSERT_TRUE(rig.pumpUntil([&] { return a.listener.connected == 2; }));
    EXPECT_EQ(a.listener.disconnects.size(), 1u);
    EXPECT_EQ(a.listener.disconnects[0].reason, CloseReason::RateLimited);
    // The follower hears of A1 over its own connection, which may lag behind A's. The four
    // statuses are offline when added, online, offline after the drop, online again.
    ASSERT_TRUE(rig.pumpUntil([&] { return follower.listener.statusesOf("A1").size() == 4; }));
    EXPECT_EQ(follower.listener.statusesOf("A1"), (std::vector<int>{0, 2, 0, 2}));
}

TEST(ChatReconnect, TheGameReplacesItsClientInsideTheCallback) {
    ChatTestRig rig(floodLimits());
    ChatUser& a = rig.connect("A1");
    int replaced = 0;
    a.listener.whenDisconnected = [&](const ChatDisconnect&) {
        // As the game does: a new connection object, the old one destroyed inside its own service().
        ++replaced;
        // The new client is built before the assignment destroys the old one, whose callback is
        // still on the stack. The old client must therefore touch none of its members once the
        // callback returns. The listener and this lambda live outside the client and survive, so
        // the connection count carries on to 2.
        a.client = std::make_unique<ChatClient>(a.listener, rig.settings());
        EXPECT_TRUE(rig.startConnect(a, ChatTestRig::token("A1")));
    };
    flood(*a.client);
    ASSERT_TRUE(rig.pumpUntil([&] { return a.listener.connected == 2; }));
    EXPECT_EQ(replaced, 1);
    // A message to oneself needs the new client to work in both directions.
    ASSERT_TRUE(a.client->sendPrivateMessage("A1", "back"));
    ASSERT_TRUE(rig.pumpUntil([&] { return !a.listener.messages.empty(); }));
}

TEST(ChatReconnect, ALinkLostWithoutAWordDoesNotBlockTheNextConnection) {
    ChatTestRig rig;
    ChatUser& follower = rig.connect("F9");
    ASSERT_TRUE(follower.client->addFriends({"A1"}));
    // Takes in the first report, offline, so that the status 2 awaited below can come from the raw
    // peer alone.
    ASSERT_TRUE(rig.pumpUntil([&] { return follower.listener.statusesOf("A1").size() == 1; }));
    {
        RawEnetPeer vanished;
        ASSERT_TRUE(vanished.link(rig.port()));
        vanished.sendHello("A1", ChatTestRig::token("A1"));
        ASSERT_TRUE(vanished.nextFrame());  // welcome
        // Makes sure the service holds A1 as online through this peer before the peer goes away.
        ASSERT_TRUE(rig.pumpUntil([&] { return follower.listener.lastStatusOf("A1") == 2; }));
    }  // gone, and the service has not noticed
    ChatUser& a = rig.connect("A1");
    EXPECT_TRUE(a.client->canChat());
    ASSERT_TRUE(follower.client->sendPrivateMessage("A1", "hello again"));
    ASSERT_TRUE(rig.pumpUntil([&] { return !a.listener.messages.empty(); }));
    EXPECT_EQ(a.listener.messages[0].message, "hello again");
    // Dropping the stale connection must not mark A1 offline while the new one is up.
    EXPECT_EQ(follower.listener.lastStatusOf("A1"), 2);
}

TEST(ChatReconnect, ANewerConnectionOfTheSameUserPushesTheOlderOut) {
    ChatTestRig rig;
    ChatUser& follower = rig.connect("F9");
    ChatUser& first = rig.connect("A1");
    // A1 is already online when it is added, so the follower's first status is 2. This is what
    // lets the last loop refuse any 0 in the list.
    ASSERT_TRUE(follower.client->addFriends({"A1"}));
    ASSERT_TRUE(rig.pumpUntil([&] { return follower.listener.lastStatusOf("A1") == 2; }));
    ChatUser& second = rig.connect("A1");
    ASSERT_TRUE(rig.pumpUntil([&] { return !first.listener.disconnects.empty(); }));
    EXPECT_EQ(first.listener.disconnects[0].cause, ChatDisconnectCause::ServerClosed);
    EXPECT_EQ(first.listener.disconnects[0].reason, CloseReason::LoggedInElsewhere);
    // The disconnect code has no room for this text, so finding it proves that the Close frame
    // arrived.
    EXPECT_EQ(first.listener.disconnects[0].message, "logged in elsewhere: a newer connection of the same user")
        << "the older connection got the Close frame before it was dropped";
    EXPECT_TRUE(second.client->canChat());

    ASSERT_TRUE(follower.client->sendPrivateMessage("A1", "which one"));
    ASSERT_TRUE(rig.pumpUntil([&] { return !second.listener.messages.empty(); }));
    // Delivery goes by connection, not by user id alone: the older one must not get a copy.
    EXPECT_TRUE(first.listener.messages.empty());
    for (int status : follower.listener.statusesOf("A1")) EXPECT_NE(status, 0) << "A1 never went offline";
}
