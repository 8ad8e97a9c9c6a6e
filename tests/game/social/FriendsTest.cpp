// The friends screen and the private messages between friends, through the menu's real controls
// against a real pool-server; the friends are other devices with the platform's own clients.

#include "FriendDevice.h"
#include "LoginRig.h"
#include "game/social/FacebookFriendsMenu.h"
#include "game/social/PlayFabManager.h"
#include "platform/chat/ChatClient.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/rooms/RoomClient.h"
#include "support/FrameLoop.h"

#include <chrono>

namespace pool::game {
namespace {

// Logs the player in as a guest, gives them friends that are separate simulated devices, and
// compares what the screen, the dialogs, the sent messages and the server's records show. A
// typical test calls addFriend, then online, then either presses a control and reads the friend's
// nextMessage, or sends a message as the friend and waits with dialogShows. The waits go through
// frame(), which steps the game and then pumps the devices in `friends`, so both ends of a
// conversation advance on one thread. A friend has to be online before its messages are sent or
// awaited.
class FriendsTest : public LoginRig {
  protected:
    void SetUp() override {
        startGame();
        press("GuestLoginButton");
        ASSERT_TRUE(reachesMenu());
        // Reaching the menu scene does not by itself wait for the chat, so the fixture holds on
        // until canChat(). Without this a test could send a message while the player is not yet
        // connected.
        ASSERT_TRUE(until([this] { return playFab()->chatClient && playFab()->chatClient->canChat(); }));
        me = playFab()->PlayFabId;
        myName = GameManager::Instance().nameMy.value_or("");
    }

    /// A player on another device whom this player has added as a friend.
    FriendDevice& addFriend(const std::string& name) {
        // Each device sits behind a unique_ptr, so the reference returned here stays valid when a
        // later addFriend makes the vector grow; tests keep `anna` while adding `bob`.
        auto& f = *friends.emplace_back(std::make_unique<FriendDevice>(server.backendUrl(), testing::kTestTitleId,
                                                                       server.server().port("chat")));
        // The login id comes from the name, as in "device-of-Anna", so the names within one test
        // must differ or two devices would share one account.
        EXPECT_TRUE(f.logIn("device-of-" + name, name));
        bool added = false;
        // The error callback does nothing: a refused request shows up as the wait below timing out
        // with `added` still false.
        playFab()->backend().addFriend(f.id, [&] { added = true; }, [](const auto&) {});
        EXPECT_TRUE(until([&] { return added; }));
        return f;
    }
    bool online(FriendDevice& f) {
        // The game's own step is handed over, so the game and the other devices keep running while
        // this device connects.
        return f.goOnline([this] { frame(); });
    }
    // Order within a step: the game first, then the friends. The rig's runFrames and runUntil do
    // not pump the friends, so a wait that needs a friend to receive something must use until().
    void frame() {
        runFrames(1);
        for (auto& f : friends) f->pump();
    }
    bool until(const std::function<bool()>& condition) { return testing::runFramesUntil(condition, [this] { frame(); }); }
    /// Opens the friends screen and waits until every friend's row shows its name.
    void openFriends() {
        press("FriendsButton");
        // The list fills in over several frames, so this polls for the rows. With no friends the
        // condition holds at once, which is why the empty-list test waits for its hint itself.
        ASSERT_TRUE(until([this] {
            for (auto& f : friends)
                if (!row(f->name())) return false;
            return true;
        }));
        runFrames(2);  // the rows are laid out
    }
    // Null when the menu is not there or no active row bears the name. Inactive rows are passed
    // over, so a friend whose row is hidden reads as absent.
    engine::GameObject* row(const std::string& name) {
        if (!menu()) return nullptr;
        for (engine::GameObject* r : menu()->friendsObjects)
            if (r->activeSelf() && friendRowName(*r) == name) return r;
        return nullptr;
    }
    // Every lookup may fail and then gives "<missing>" instead of crashing, so the text can be
    // polled before the row exists.
    std::string rowText(const std::string& name, const char* child) {
        engine::GameObject* r = row(name);
        engine::Transform* t = r ? r->transform().find(child) : nullptr;
        auto* text = t ? t->gameObject().getComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    // The row must have a child of that name. A failed assertion leaves only this helper; the
    // calling test goes on.
    void pressInRow(const std::string& name, const char* child) {
        engine::GameObject* r = row(name);
        ASSERT_TRUE(r) << name;
        press(r->transform().find(child)->gameObject());
    }
    FacebookFriendsMenu* menu() { return GameManager::Instance().facebookFriendsMenu; }
    // False both for a disabled button and for an object that does not show. The named object must
    // carry a Button.
    bool interactable(const char* name) {
        engine::GameObject* o = object(name);
        return o && o->getComponent<engine::ui::Button>()->interactable;
    }
    /// What `f` receives next from this player.
    std::string nextMessage(FriendDevice& f) {
        // Counting starts at the call: with two messages already received, it waits for a third
        // and returns received[2]. Call it right after the action that causes the message, since
        // one that has already arrived is not returned. A time-out records a failure and gives an
        // empty string.
        std::size_t seen = f.received.size();
        EXPECT_TRUE(until([&] { return f.received.size() > seen; }));
        return f.received.size() > seen ? f.received[seen] : "";
    }
    void send(FriendDevice& f, const std::string& text) { f.chat().sendPrivateMessage(me, text); }
    bool dialogShows(const std::string& text) {
        return until([&] { return textOf("InvitationText") == text; });
    }

    std::string me, myName;
    // Members of a derived class are destroyed before those of its base, so the devices go before
    // the rig's server they are connected to.
    std::vector<std::unique_ptr<FriendDevice>> friends;
};

TEST_F(FriendsTest, TheScreenListsFriendsByNameAndFollowsTheirPresence) {
    FriendDevice& anna = addFriend("Anna");
    FriendDevice& bob = addFriend("Bob");
    // Only Anna connects before the screen opens, so the first two checks cover the presence known
    // at opening, and the changes after them cover updates while the screen is up.
    ASSERT_TRUE(online(anna));
    openFriends();
    EXPECT_TRUE(until([&] { return rowText("Anna", "StatusText") == "Online"; }));
    EXPECT_TRUE(until([&] { return rowText("Bob", "StatusText") == "Offline"; }));

    ASSERT_TRUE(online(bob));
    EXPECT_TRUE(until([&] { return rowText("Bob", "StatusText") == "Online"; }));
    anna.goOffline();
    EXPECT_TRUE(until([&] { return rowText("Anna", "StatusText") == "Offline"; }));

    const auto& statuses = GameManager::Instance().friendsStatuses;
    // An entry holds the friend's id first and the status second; "none" tells a friend without an
    // entry from one whose status is "0".
    auto statusOf = [&](const std::string& id) {
        for (const auto& s : statuses)
            if (s[0] == id) return s[1];
        return std::string("none");
    };
    EXPECT_EQ(statusOf(anna.id), "0");
    EXPECT_EQ(statusOf(bob.id), "2");
}

// Without a friend the screen says how to add one; with one, the list shows instead.
TEST_F(FriendsTest, AnEmptyListSaysHowToAddAFriend) {
    openFriends();
    ASSERT_TRUE(until([this] { return shows("FriendsEmptyHint"); }));
    EXPECT_NE(textOf("FriendsEmptyHint").find("Add Friend"), std::string::npos);
    press("FriendsBackButton");
    addFriend("Anna");
    // openFriends returns only when Anna's row shows, so the hint is checked against a filled list
    // and not one still loading.
    openFriends();
    EXPECT_FALSE(shows("FriendsEmptyHint"));
}

TEST_F(FriendsTest, TheSearchKeepsTheNamesThatHoldItWhateverTheCase) {
    addFriend("Anna");
    addFriend("Dan");
    addFriend("Bob");
    openFriends();
    // Upper-case "AN" has to match the start of "Anna" and the end of "Dan", while "Bob" holds it
    // nowhere. Clearing the field must bring all three back.
    type("FriendsSearch", "AN");
    runFrames(1);
    EXPECT_TRUE(row("Anna") && row("Dan"));
    EXPECT_FALSE(row("Bob"));
    type("FriendsSearch", "");
    runFrames(1);
    EXPECT_TRUE(row("Anna") && row("Dan") && row("Bob"));
    press("FriendsBackButton");
    runFrames(1);
    EXPECT_FALSE(shows("FriendsMenu"));
    EXPECT_TRUE(shows("MenuCanvas"));
}

TEST_F(FriendsTest, AGiftGoesOutOnceADayPerFriend) {
    FriendDevice& anna = addFriend("Anna");
    ASSERT_TRUE(online(anna));
    openFriends();
    pressInRow("Anna", "RequestCoins");
    ASSERT_TRUE(until([&] { return shows("FreeCoinsPanel"); }));
    EXPECT_TRUE(interactable("SendCoinsButton"));
    EXPECT_TRUE(interactable("AskCoinsButton"));
    press("SendCoinsButton");
    // The second field is the receiver's id followed directly by the sender's. The invitations in
    // the tests below build their room name in the same order.
    EXPECT_EQ(nextMessage(anna), "COINS_SEND;" + anna.id + me + ";" + myName + ";50;");
    // The day's limit rests on this record in the player's own user data, kept per friend under
    // "sentTo" plus the friend's id. It is polled because it reaches the server separately from
    // the chat message.
    EXPECT_TRUE(until([&] { return !userDataOf(me)["sentTo" + anna.id].empty(); }));

    openFriends();
    pressInRow("Anna", "RequestCoins");
    ASSERT_TRUE(until([&] { return shows("FreeCoinsPanel") && shows("SendCoinsTimer"); }));
    EXPECT_FALSE(interactable("SendCoinsButton"));
    // The limit covers sending only; asking the same friend for coins stays possible.
    EXPECT_TRUE(interactable("AskCoinsButton"));
    runFrames(1);
    // Only hours and minutes are compared, because the seconds depend on how long the test took: a
    // gift sent two seconds ago leaves 23:59:58.
    EXPECT_EQ(textOf("SendCoinsTimer").substr(0, 6), "23:59:");

    // A day later the record is cleared when the panel opens, and the gift can go again.
    playFab()->wallClock = [] { return std::chrono::system_clock::now() + std::chrono::hours(24); };
    press("CloseCoinsPanelButton");
    pressInRow("Anna", "RequestCoins");
    ASSERT_TRUE(until([&] { return shows("FreeCoinsPanel"); }));
    runFrames(2);
    EXPECT_TRUE(interactable("SendCoinsButton"));
    EXPECT_FALSE(shows("SendCoinsTimer"));
    EXPECT_TRUE(until([&] { return userDataOf(me)["sentTo" + anna.id].empty(); }));
}

TEST_F(FriendsTest, AnInvitationAcceptedWithTheStakeMeetsInThePrivateRoom) {
    FriendDevice& anna = addFriend("Anna");
    ASSERT_TRUE(online(anna));
    const std::string room = me + anna.id;
    // The fields after the command are the room, the inviter's name, the stake and the table, so
    // 100 must reach payoutCoins and 2 must reach tableNumber before the player answers.
    send(anna, "INVITE_SEND;" + room + ";Anna;100;2");
    ASSERT_TRUE(dialogShows("Anna invited you to game"));
    EXPECT_EQ(textOf("PayoutCoinsText"), "100");
    EXPECT_EQ(GameManager::Instance().tableNumber, 2);
    EXPECT_EQ(GameManager::Instance().payoutCoins, 100);
    EXPECT_TRUE(shows("AcceptButton") && shows("RejectButton") && !shows("OkButton"));
    press("AcceptButton");
    EXPECT_EQ(nextMessage(anna), "INVITE_ACCEPT;" + room + ";" + myName);
    // The room carries the name from the invitation, is hidden from the room list and holds two,
    // so that only the invited pair meets there.
    EXPECT_TRUE(until([&] {
        const rooms::Room* r = playFab()->roomClient().currentRoom();
        return r && r->name == room && !r->isVisible && r->maxPlayers == 2;
    }));
}

TEST_F(FriendsTest, AnInvitationAcceptedWithoutTheStakeIsRefusedAndSaysWhy) {
    FriendDevice& anna = addFriend("Anna");
    ASSERT_TRUE(online(anna));
    const std::string room = me + anna.id;
    // 501 is one coin more than the 500 a new guest starts with, the smallest stake that must be
    // refused.
    send(anna, "INVITE_SEND;" + room + ";Anna;501;1");
    ASSERT_TRUE(dialogShows("Anna invited you to game"));
    press("AcceptButton");
    // Pressing Accept still sends a rejection here, so the friend is not left waiting for a player
    // who cannot pay.
    EXPECT_EQ(nextMessage(anna), "INVITE_REJECT;" + room + ";" + myName);
    EXPECT_TRUE(shows("NotEnoughCoinsDialog"));
    EXPECT_FALSE(playFab()->roomClient().inRoom());
}

// A friend's invitation that comes while the player searches or plays must not change the running
// match's table and stake (the prize is twice the stake): it is refused, and the friend told.
TEST_F(FriendsTest, AnInvitationDuringAMatchLeavesItsTableAndStakeAndIsRefused) {
    FriendDevice& anna = addFriend("Anna");
    ASSERT_TRUE(online(anna));
    GameManager& gm = GameManager::Instance();
    // Table 1 and stake 50 differ from the 7 and 10000 in the invitation, so any overwriting would
    // show.
    gm.tableNumber = 1;
    gm.payoutCoins = 50;
    playFab()->JoinRoomAndStartGame();
    ASSERT_TRUE(until([this] { return playFab()->roomClient().inRoom(); }));
    const std::string room = me + anna.id;
    send(anna, "INVITE_SEND;" + room + ";Anna;10000;7");
    // Waiting for the refusal first proves that the invitation has been handled; only then do the
    // unchanged table and stake mean anything.
    EXPECT_EQ(nextMessage(anna), "INVITE_REJECT;" + room + ";" + myName);
    EXPECT_EQ(gm.tableNumber, 1);
    EXPECT_EQ(gm.payoutCoins, 50);
    EXPECT_NE(textOf("InvitationText"), "Anna invited you to game");
    // Once the player is out of the room, invitations are offered again.
    playFab()->roomClient().leaveRoom();
    ASSERT_TRUE(until([this] { return !playFab()->roomClient().inRoom(); }));
    send(anna, "INVITE_SEND;" + room + ";Anna;100;2");
    ASSERT_TRUE(dialogShows("Anna invited you to game"));
    EXPECT_EQ(gm.payoutCoins, 100);
}

TEST_F(FriendsTest, AGiftIsCreditedOnceAndAnUnreadableMessageChangesNothing) {
    FriendDevice& anna = addFriend("Anna");
    ASSERT_TRUE(online(anna));
    ASSERT_TRUE(anna.giveCoins(me));  // what her gift button does: the server pays the 50
    send(anna, "INVITE_SEND;" + me + anna.id + ";Anna;lots;2");  // dropped: the stake is no number
    // Sent after the malformed invitation, so once this gift's dialog shows, the earlier message
    // has had its turn. The 5000 is only the message's claim: the dialog repeats it, but the
    // balance must go from 500 to 550.
    send(anna, "COINS_SEND;" + me + anna.id + ";Anna;5000;");
    ASSERT_TRUE(dialogShows("Anna sent you coins"));
    EXPECT_EQ(textOf("PayoutCoinsText"), "5000");
    EXPECT_TRUE(shows("InvitationCoin"));
    EXPECT_NE(GameManager::Instance().tableNumber, 2);
    press("OkButton");
    EXPECT_TRUE(until([&] { return GameManager::Instance().coinsCount == 550; }));  // 50, whatever the message says
    EXPECT_EQ(userDataOf(me)["Coins"], "550");
    EXPECT_FALSE(anna.giveCoins(me)) << "once a day per pair";

    // A gift message the server never paid moves no coin.
    send(anna, "COINS_SEND;" + me + anna.id + ";Ann;50;");
    // The sender is spelled "Ann" this time, so the dialog of the first gift cannot satisfy this
    // wait.
    ASSERT_TRUE(dialogShows("Ann sent you coins"));
    press("OkButton");
    EXPECT_EQ(userDataOf(me)["Coins"], "550");
    // A wrong credit could arrive some frames later, so the balance is read again after 30 more
    // steps.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(GameManager::Instance().coinsCount, 550);
}

TEST_F(FriendsTest, ACoinRequestIsAnsweredAndItsAnswerShown) {
    FriendDevice& anna = addFriend("Anna");
    ASSERT_TRUE(online(anna));
    // The name itself contains a semicolon. It must come out whole as "An;na", not cut at its
    // first separator.
    send(anna, "COINS_REQUESTED;" + me + anna.id + ";An;na;50;");
    ASSERT_TRUE(dialogShows("An;na need some coins!"));
    EXPECT_FALSE(shows("InvitationCoin")) << "no amount, no coin";
    press("AcceptButton");
    // rfind with position 0 matches only at the start, so this tests the command and leaves the
    // remaining fields open.
    EXPECT_EQ(nextMessage(anna).rfind("COINS_REQUEST_ACCEPTED;", 0), 0u);
    send(anna, "COINS_REQUEST_REJECTED;;Anna");
    ASSERT_TRUE(dialogShows("Anna rejected your request."));
    // Read here rather than assumed to be 500, since accepting the request above may have moved
    // coins; only the rejection must change nothing.
    const int coins = GameManager::Instance().coinsCount;
    press("OkButton");
    EXPECT_EQ(GameManager::Instance().coinsCount, coins);
}

TEST_F(FriendsTest, ASecondCopyOfTheAccountTakesTheChatOverForGood) {
    FriendDevice copy(server.backendUrl(), testing::kTestTitleId, server.server().port("chat"));
    friends.clear();
    // The stored guest id is what identifies the account, so this second device becomes the same
    // player, as the id check after it confirms.
    ASSERT_TRUE(copy.logIn(storedGuestId(), myName));
    ASSERT_EQ(copy.id, me);
    ASSERT_TRUE(copy.goOnline([this] { frame(); }));
    EXPECT_TRUE(copy.until([this] { return !playFab()->chatClient->canChat(); }, [this] { frame(); }));
    // The game does not take the chat back: the copy stays connected.
    for (int i = 0; i < 300; ++i) {
        // The 300 rounds with 200 microseconds of sleep give at least 60 ms of real time, in which
        // a game that tried to reconnect would push the copy off.
        frame();
        copy.pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(copy.connected);
    EXPECT_FALSE(playFab()->chatClient->canChat());
}

}  // namespace
}  // namespace pool::game
