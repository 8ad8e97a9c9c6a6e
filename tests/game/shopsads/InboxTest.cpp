// The social network's part of the game through the real clients and stand-in: the bulk
// invitation and its saved list, the inbox that pays once per invited friend who plays, a
// damaged saved list, the covering screen's time scale and the invite label.

#include "ShopsAdsFixture.h"

#include "game/social/FacebookManager.h"
#include "game/social/InvitationList.h"
#include "game/social/InviteRewardTextScript.h"
#include "game/social/MessageInboxPanel.h"
#include "platform/engine/ui/Button.h"
#include "platform/social/SocialDialogOverlay.h"
#include "platform/social/SocialPlatform.h"
#include "protocol/social/SocialProtocol.h"
#include "services/server/ServerMaintenance.h"
#include "services/social/SqlSocialStore.h"
#include "services/storage/ServerDatabase.h"

#include <fstream>

namespace pool::game {
namespace {

using platform::social::SocialPlatform;

// Fixture with four accounts on the social network. Anna and Bob have signed in and so count as
// players with an access token; Carla and Dave only have accounts, which makes them friends who
// can still be invited.
class InboxTest : public ShopsAdsFixture {
  protected:
    struct User {
        std::string name, id, token;
    };

    // Creates the account through the server's maintenance command, then reads the new id straight
    // from the database. Signing in over HTTP is what turns the user into a player and yields the
    // token; without it the token stays empty.
    User socialUser(const std::string& name, bool plays) {
        EXPECT_EQ(services::addSocialUser(server.config(), {name, "secret-" + name, "First" + name}), 0);
        services::storage::ServerDatabase database(server.config().database.string(), 1);
        auto store = services::social::openSocialStore(database);
        User u{name, store->userByName(name)->userId, {}};
        if (!plays) return u;
        testing::HttpTestClient http(server.socialUrl());
        nlohmann::json body = {{"userName", name}, {"password", "secret-" + name}};
        auto answer = http.post(std::string(protocol::social::route::kSignIn), body.dump(), "application/json");
        EXPECT_TRUE(answer && answer->status == 200);
        u.token = nlohmann::json::parse(answer->body)["accessToken"].get<std::string>();
        return u;
    }
    void befriend(const User& a, const User& b) {
        services::SocialFriendCommand c{services::SocialFriendCommand::Action::Add, a.name, b.name};
        EXPECT_EQ(services::runSocialFriendCommand(server.config(), c), 0);
    }
    SocialPlatform& social() { return *engine.system<SocialPlatform>(); }
    // Asks the engine for the data folder, so the tests read and write the same file as the game
    // does.
    std::filesystem::path listFile() {
        return invitationListPath(engine.system<engine::StorageSystem>()->persistentDataPath());
    }
    // Returns null when no dialog opens in time, so callers check the result before they use it.
    platform::social::SocialDialogOverlay* waitForPicker() {
        EXPECT_TRUE(runUntil([&] { return social().openDialog() != nullptr; }));
        return social().openDialog();
    }

    /// A player of the social network with a back-end account made from his social login and a name.
    std::string playerFromSocialLogin(const User& u, const std::string& playerName) {
        // A client of its own keeps the game's session signed in as the test's player while this
        // other player is set up. The callbacks write to locals by reference, so each request is
        // waited for before the function goes on.
        platform::backend::BackendClient client({server.backendUrl(), StaticStrings::PlayFabTitleID(), 15},
                                                engine.mainThread());
        std::string playerId;
        bool done = false;
        client.loginWithSocialToken(
            u.token, true, [&](const platform::backend::LoginResult& r) { playerId = r.playerId; },
            [&](const platform::backend::BackendError& e) { ADD_FAILURE() << e.message; });
        EXPECT_TRUE(runUntil([&] { return !playerId.empty(); }));
        // The name is stored as public because another player reads it: the inbox row shows it to
        // the one who sent the invitation.
        client.updateUserData({{"PlayerName", playerName}}, platform::backend::UserDataPermission::Public,
                              [&] { done = true; }, [&](const platform::backend::BackendError& e) { ADD_FAILURE() << e.message; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return playerId;
    }
    void addBackendFriend(const std::string& playerId) {
        bool done = false;
        playfab->backend().addFriend(playerId, [&] { done = true; },
                                     [&](const platform::backend::BackendError& e) { ADD_FAILURE() << e.message; });
        EXPECT_TRUE(runUntil([&] { return done; }));
    }

    // These initialisers run after the base fixture is built, which they need because socialUser
    // talks to its server.
    User anna = socialUser("anna", true);
    User bob = socialUser("bob", true);
    User carla = socialUser("carla", false);
    User dave = socialUser("dave", false);
};

TEST_F(InboxTest, ABulkInvitationsRecipientsReplaceTheSavedList) {
    for (auto* f : {&bob, &carla, &dave}) befriend(anna, *f);
    signIn(0);
    social().setAccessToken(anna.token, anna.id);
    // An old entry is saved first, so the checks can tell a replaced list from one that was added
    // to.
    ASSERT_TRUE(writeInvitationList(listFile(), {"111"}));

    playfab->inviteFriends();
    auto* picker = waitForPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->rowOf(bob.id), nullptr);  // a player is not offered
    tapObject(*picker->rowOf(carla.id));
    tapObject(*picker->rowOf(dave.id));
    tapObject(picker->sendButton()->gameObject());
    std::vector<std::string> expected{carla.id, dave.id};
    // The recipients are kept twice, in GameManager and in the file, and both must hold them in
    // the order in which they were picked.
    ASSERT_TRUE(runUntil([&] { return GameManager::Instance().listOfStoredFriendIDs == expected; }));
    EXPECT_EQ(readInvitationList(listFile()).ids, expected);

    // A cancelled invitation changes neither the list nor the file.
    playfab->inviteFriends();
    picker = waitForPicker();
    ASSERT_NE(picker, nullptr);
    tapObject(picker->cancelButton()->gameObject());
    runFrames(30);
    EXPECT_EQ(readInvitationList(listFile()).ids, expected);
    EXPECT_EQ(GameManager::Instance().listOfStoredFriendIDs, expected);
}

TEST_F(InboxTest, AnInvitedFriendWhoPlaysPaysFiveHundredOnceAndLeavesTheList) {
    signIn(10);
    std::string bobPlayer = playerFromSocialLogin(bob, "Bobby");
    addBackendFriend(bobPlayer);
    // Bob gets a row because he is on the saved list, has played with that social login and is a
    // friend on the back end. Carla is on the list but has never played, so she gets no row and
    // stays invited.
    ASSERT_TRUE(writeInvitationList(listFile(), {carla.id, bob.id}));
    loadMenu();
    tap("MenuRoot/MenuCanvas/MenuEntries/InboxButton");
    ASSERT_TRUE(find("RewardInboxPanel")->activeSelf());
    // The panel opens before its rows exist, so the row must first be found and then be active.
    ASSERT_TRUE(runUntil([&] { return find("InboxList/InboxRow0") && find("InboxList/InboxRow0")->activeSelf(); }));
    EXPECT_EQ(textAt("InboxList/InboxRow0/FriendName"), "Bobby");
    EXPECT_FALSE(find("MessageBox/NoMessageLabel")->activeSelf());

    tap("InboxList/InboxRow0/CollectRewardButton");
    ASSERT_TRUE(runUntil([&] { return GameManager::Instance().coinsCount == 510; }));
    // A second press on the same row must pay nothing: 10 + 500 stays 510 and does not become
    // 1010.
    tap("InboxList/InboxRow0/CollectRewardButton");
    runFrames(30);
    EXPECT_EQ(GameManager::Instance().coinsCount, 510);
    ASSERT_TRUE(runUntil([&] { return storedData()["Coins"] == "510"; }));
    EXPECT_EQ(readInvitationList(listFile()).ids, (std::vector<std::string>{carla.id, bob.id}));  // not yet saved
    // Closing the panel is what writes the list back, now without the friend whose reward was
    // collected. Until then the file still names him, although the coins are already stored.
    tap("RewardInboxPanel/RewardInboxPanelPanel/CloseInboxButton");
    EXPECT_EQ(readInvitationList(listFile()).ids, (std::vector<std::string>{carla.id}));
}

TEST_F(InboxTest, WithNothingInvitedOnlyTheNoMessageLabelShows) {
    signIn(0);
    loadMenu();
    tap("MenuRoot/MenuCanvas/MenuEntries/InboxButton");
    // No list was ever written in this test, which reads as an empty one. The check after this
    // shows that no rows were made at all, rather than made and hidden.
    ASSERT_TRUE(runUntil([&] { return find("MessageBox/NoMessageLabel")->activeSelf(); }));
    EXPECT_EQ(find("InboxList")->transform().children().size(), 0u);
}

TEST(InvitationListFile, ADamagedFileKeepsItsIdsAndSaysSo) {
    testing::TempFolder folder;
    auto file = invitationListPath(folder.path());
    // A missing file is the normal first start: an empty list, and not damaged.
    EXPECT_TRUE(readInvitationList(file).ids.empty());
    EXPECT_FALSE(readInvitationList(file).damaged);
    {
        std::ofstream out(file, std::ios::binary);
        // The explicit length 9 keeps the leading zero byte, at which a plain C string would end.
        // Of the five lines only 123 and 456 survive: the garbage, the letters and the empty line
        // are dropped, and the carriage return is taken off 456.
        out << "123\n" << std::string("\0\x01garbage", 9) << "\nabc\n\n456\r\n";
    }
    auto read = readInvitationList(file);
    EXPECT_TRUE(read.damaged);
    EXPECT_EQ(read.ids, (std::vector<std::string>{"123", "456"}));
    // The damaged content is kept beside the list under its own name, so writing the repaired list
    // afterwards does not lose it.
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged"));
    ASSERT_TRUE(writeInvitationList(file, read.ids));
    auto again = readInvitationList(file);
    EXPECT_FALSE(again.damaged);
    EXPECT_EQ(again.ids, read.ids);
}

TEST_F(InboxTest, TheSocialNetworksScreenStopsTheGameAndItResumesAtTwiceTheSpeed) {
    auto& object = engine.scenes().activeScene().createObject("FacebookManagerHost");
    auto& fb = object.addComponent<FacebookManager>();
    fb.onGameShown(false);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    // The scale is set to a fixed 2 and takes effect within the call, so no frame is needed before
    // the check.
    fb.onGameShown(true);
    EXPECT_EQ(engine.time().timeScale(), 2.0f);
}

TEST_F(InboxTest, TheInviteLabelSaysWhatAnInvitationPays) {
    loadMenu();
    EXPECT_EQ(textAt("MenuRoot/MenuCanvas/MenuEntries/InviteFriendsButton/Text"), "Invite Friend\nand get 50 coins");
}

}  // namespace
}  // namespace pool::game
