// The chat service through the real client: connection and refusal, subscription, presence and
// private messages.
#include "platform/chat/ChatTestRig.h"

#include <gtest/gtest.h>

using namespace pool::testing::chat;
using pool::platform::chat::ChatDisconnectCause;
using pool::platform::chat::ChatState;
using pool::protocol::chat::CloseReason;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own service and no users.
// The helpers wait for totals since the user was created, not for new arrivals; a test that waits
// twice has to raise the count.
class ChatServiceTest : public ::testing::Test {
  protected:
    ChatTestRig rig;

    /// Waits until `user` has received `count` private messages.
    void waitForMessages(ChatUser& user, std::size_t count) {
        // A failed ASSERT leaves this helper but not the test that called it, so the message gives
        // the counts needed to understand the failures that may follow.
        ASSERT_TRUE(rig.pumpUntil([&] { return user.listener.messages.size() >= count; }))
            << user.id << " has " << user.listener.messages.size() << " of " << count << " messages";
    }
    // Counts updates about all friends together, in order of arrival.
    void waitForStatuses(ChatUser& user, std::size_t count) {
        ASSERT_TRUE(rig.pumpUntil([&] { return user.listener.statuses.size() >= count; }))
            << user.id << " has " << user.listener.statuses.size() << " of " << count << " status updates";
    }
};

}  // namespace

TEST_F(ChatServiceTest, ConnectsWithTheBackEndsTokenAndReportsEachState) {
    ChatUser& a = rig.connect("A1");
    EXPECT_EQ(a.client->userId(), "A1");
    EXPECT_TRUE(a.client->canChat());
    // The whole list is compared, so a state that is skipped, repeated or out of order fails the
    // test.
    EXPECT_EQ(a.listener.states, (std::vector<ChatState>{ChatState::ConnectingToServer,
                                                         ChatState::Authenticating, ChatState::Connected}));
    EXPECT_TRUE(a.listener.disconnects.empty());
}

TEST_F(ChatServiceTest, RefusesBadTokensWithAReason) {
    // A token that would be accepted for A1. The tampered case changes its last character, and the
    // case of another application sends it whole with the wrong application id.
    const std::string good = ChatTestRig::token("A1");
    struct Case {
        const char* name;
        std::string userId;
        std::string appId;
        std::vector<std::pair<std::string, std::string>> parameters;
        const char* reason;
    };
    // A bad signature, an expired token, a token for another application and a tampered one share
    // one answer, so the client does not learn which check failed. The token for "rooms-app" is
    // given a far later end than the expired one, which leaves the application as its flaw.
    const std::vector<Case> cases = {
        {"token of another user",
         "A1",
         kAppId,
         {{"Token", ChatTestRig::token("B2")}},
         "token belongs to another user"},
        {"token signed with another secret",
         "A1",
         kAppId,
         {{"Token", ChatTestRig::token("A1", "other")}},
         "invalid or expired token"},
        {"expired token",
         "A1",
         kAppId,
         {{"Token", *pool::services::RealtimeToken(kSecret).issue("A1", kAppId, 0, 1)}},
         "invalid or expired token"},
        {"token of another application",
         "A1",
         kAppId,
         {{"Token", *pool::services::RealtimeToken(kSecret).issue("A1", "rooms-app", 0, 4'000'000'000)}},
         "invalid or expired token"},
        {"tampered token",
         "A1",
         kAppId,
         {{"Token", good.substr(0, good.size() - 1) + "x"}},
         "invalid or expired token"},
        {"no token", "A1", kAppId, {{"username", "A1"}}, "missing token"},
        {"another application", "A1", "some-other-app", {{"Token", good}}, "unknown application id"},
    };
    ChatUser& bystander = rig.connect("C3");
    for (const Case& c : cases) {
        // Adds the user without connecting it, since the case supplies its own application id and
        // parameters. Each round has a new listener, so the first disconnect in it belongs to this
        // case.
        ChatUser& user = rig.add(c.userId);
        // True means that the attempt has started. The refusal comes later, through the listener,
        // while the rig is pumped.
        ASSERT_TRUE(user.client->connect(c.appId, "1.0", {c.userId, c.parameters})) << c.name;
        ASSERT_TRUE(rig.pumpUntil([&] { return !user.listener.disconnects.empty(); })) << c.name;
        const auto& why = user.listener.disconnects.front();
        // A refused client must go to disconnected without ever reporting a connection.
        EXPECT_EQ(user.listener.connected, 0) << c.name;
        EXPECT_EQ(why.cause, ChatDisconnectCause::ServerClosed) << c.name;
        EXPECT_EQ(why.reason, CloseReason::AuthenticationFailed) << c.name;
        // Looks for the reason inside the message, because the service may put other text around
        // it.
        EXPECT_NE(why.message.find(c.reason), std::string::npos) << c.name << ": " << why.message;
        // Back in the disconnected state, from which a client can try again.
        EXPECT_EQ(user.client->state(), ChatState::Disconnected) << c.name;
    }
    EXPECT_TRUE(bystander.client->canChat());
    EXPECT_TRUE(bystander.listener.disconnects.empty());
}

TEST_F(ChatServiceTest, SubscribeAnswersEachChannelInOrder) {
    ChatUser& a = rig.connect("A1");
    ASSERT_TRUE(a.client->subscribe({"invitationsChannel", "", "invitationsChannel"}));
    ASSERT_TRUE(rig.pumpUntil([&] { return !a.listener.subscribedResults.empty(); }));
    // Results match channels by position, so the answer repeats the request as sent, with the
    // empty name and the duplicate. The empty name is refused without spoiling its neighbours, and
    // subscribing again to a held channel succeeds.
    EXPECT_EQ(a.listener.subscribedChannels[0],
              (std::vector<std::string>{"invitationsChannel", "", "invitationsChannel"}));
    EXPECT_EQ(a.listener.subscribedResults[0], (std::vector<bool>{true, false, true}));

    // One unsubscribe is answered once, although the channel was named twice above.
    ASSERT_TRUE(a.client->unsubscribe({"invitationsChannel"}));
    ASSERT_TRUE(rig.pumpUntil([&] { return !a.listener.unsubscribed.empty(); }));
    EXPECT_EQ(a.listener.unsubscribed[0], (std::vector<std::string>{"invitationsChannel"}));
}

TEST_F(ChatServiceTest, AddedFriendsReportTheirStatusNowAndOnEveryChange) {
    ChatUser& a = rig.connect("A1");
    // Neither friend is connected yet, so both answers are offline, in the order of the request.
    ASSERT_TRUE(a.client->addFriends({"B2", "D4"}));
    waitForStatuses(a, 2);
    EXPECT_EQ(a.listener.statuses[0], (StatusSeen{"B2", 0, false, ""}))
        << "an offline friend is reported offline";
    EXPECT_EQ(a.listener.statuses[1], (StatusSeen{"D4", 0, false, ""}));

    ChatUser& b = rig.connect("B2");
    waitForStatuses(a, 3);
    EXPECT_EQ(a.listener.statuses[2], (StatusSeen{"B2", 2, false, ""})) << "connecting makes a user online";

    ASSERT_TRUE(b.client->setOnlineStatus(3, "in a match"));
    waitForStatuses(a, 4);
    // The third field is true here because a text came with the status; in the updates without one
    // it is false and the text is empty.
    EXPECT_EQ(a.listener.statuses[3], (StatusSeen{"B2", 3, true, "in a match"}))
        << "other codes pass through";

    ASSERT_TRUE(b.client->setOnlineStatus(3, "in a match"));  // no change: nothing to report
    // Acts as a marker: had the repeated status been reported, statuses[4] would show code 3 and
    // not 2. It also shows that a status set without a text clears the old one.
    ASSERT_TRUE(b.client->setOnlineStatus(2));
    waitForStatuses(a, 5);
    EXPECT_EQ(a.listener.statuses[4], (StatusSeen{"B2", 2, false, ""}));

    // Here the client leaves by itself, and its followers are told just as when the service drops
    // someone.
    b.client->disconnect();
    waitForStatuses(a, 6);
    EXPECT_EQ(a.listener.statuses[5], (StatusSeen{"B2", 0, false, ""})) << "a user who leaves goes offline";
}

TEST_F(ChatServiceTest, AddingAnOnlineFriendReportsItOnline) {
    ChatUser& b = rig.connect("B2");
    // Set before A adds B, so the first report must carry the current code, 5, and not the plain
    // online code 2.
    ASSERT_TRUE(b.client->setOnlineStatus(5));
    ChatUser& a = rig.connect("A1");
    // The id is given twice and must produce one report. A second one would take the place of D4
    // in statuses[1] and fail the last check.
    ASSERT_TRUE(a.client->addFriends({"B2", "B2"}));
    waitForStatuses(a, 1);
    EXPECT_EQ(a.listener.statuses[0], (StatusSeen{"B2", 5, false, ""}));

    // Only followers hear of changes, and a removed friend's changes stop.
    ChatUser& c = rig.connect("C3");
    ASSERT_TRUE(a.client->removeFriends({"B2"}));
    ASSERT_TRUE(c.client->addFriends({"B2"}));
    waitForStatuses(c, 1);
    ASSERT_TRUE(b.client->setOnlineStatus(2));
    // C's second update proves that the service has handled B's change, so an update for A would
    // have been sent by then.
    waitForStatuses(c, 2);
    EXPECT_EQ(c.listener.statuses[1], (StatusSeen{"B2", 2, false, ""}));
    ASSERT_TRUE(a.client->addFriends({"D4"}));  // a later update to A marks where A's stream stands
    waitForStatuses(a, 2);
    EXPECT_EQ(a.listener.statuses[1].user, "D4") << "A heard of B after removing B";
}

TEST_F(ChatServiceTest, PrivateMessagesReachTheReceiverOnlyAndEchoToTheSender) {
    ChatUser& a = rig.connect("A1");
    ChatUser& b = rig.connect("B2");
    ChatUser& c = rig.connect("C3");
    const std::string invite = "INVITE_SEND;B2A1;Ann;100;1";
    ASSERT_TRUE(a.client->sendPrivateMessage("B2", invite));
    // Both sides are waited for, as the echo and the delivery travel over different connections
    // and may arrive in either order.
    waitForMessages(b, 1);
    waitForMessages(a, 1);
    // Receiver and sender see the same sender, text and channel name, "A1:B2", so both can file
    // the message under one conversation.
    EXPECT_EQ(b.listener.messages[0], (MessageSeen{"A1", invite, "A1:B2"}));
    EXPECT_EQ(a.listener.messages[0], (MessageSeen{"A1", invite, "A1:B2"})) << "the sender's echo";

    // Frames are ordered per connection: had C been sent the invitation, it would come first.
    ASSERT_TRUE(a.client->sendPrivateMessage("C3", "second"));
    waitForMessages(c, 1);
    EXPECT_EQ(c.listener.messages[0], (MessageSeen{"A1", "second", "A1:C3"}));

    // A receiver who is offline gets nothing; the sender still gets its echo.
    ASSERT_TRUE(b.client->sendPrivateMessage("Z9", "nobody home"));
    // B already holds the invitation, so its echo is the second message.
    waitForMessages(b, 2);
    EXPECT_EQ(b.listener.messages[1], (MessageSeen{"B2", "nobody home", "B2:Z9"}));
}

TEST_F(ChatServiceTest, AMessageToOneselfArrivesOnce) {
    ChatUser& a = rig.connect("A1");
    ASSERT_TRUE(a.client->sendPrivateMessage("A1", "note"));
    // The echo of this second message marks the end of the first. If the note had come both as a
    // delivery and as an echo, messages[1] would be "note" and not "mark".
    ASSERT_TRUE(a.client->sendPrivateMessage("B2", "mark"));
    waitForMessages(a, 2);
    EXPECT_EQ(a.listener.messages[0], (MessageSeen{"A1", "note", "A1:A1"}));
    EXPECT_EQ(a.listener.messages[1].message, "mark");
}

TEST_F(ChatServiceTest, StoppingTellsEveryClientWhy) {
    ChatUser& a = rig.connect("A1");
    rig.service().stop();
    // The client learns of the stop when the rig is pumped, so the service has to send its reason
    // before it lets go of the connection.
    ASSERT_TRUE(rig.pumpUntil([&] { return !a.listener.disconnects.empty(); }));
    EXPECT_EQ(a.listener.disconnects[0].cause, ChatDisconnectCause::ServerClosed);
    EXPECT_EQ(a.listener.disconnects[0].reason, CloseReason::ServerShutdown);
    rig.service().stop();  // twice is harmless
}
