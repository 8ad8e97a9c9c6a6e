// The guest login through the login screen against a real pool-server: the device's new id and
// name, the account's records, the way to the menu, and a second start on the same device.

#include "LoginRig.h"
#include "game/social/PlayFabManager.h"
#include "platform/engine/storage/StorageSystem.h"

#include <regex>
#include <sstream>

namespace pool::game {
namespace {

using GuestLoginTest = LoginRig;

// Follows a guest account from its creation on the first press, through a restart, to its loss at
// the log-out. The tests act through the login screen and then compare what the screen and
// GameManager hold, what the device has stored, and what the server tells another client through
// userDataOf. A second startGame within a test stands for the next run on the same device, because
// the storage outlives the engine. Ids and names are read only after reachesMenu, when the login
// has completed.
TEST_F(GuestLoginTest, AFirstStartMakesTheDeviceIdAndNameAndReachesTheMenuWithTheStartingCoins) {
    startGame();
    EXPECT_TRUE(shows("LoginCanvas"));
    EXPECT_FALSE(shows("SplashCanvas"));
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());

    const std::string id = storedGuestId();
    // The shape of a random (version 4) UUID: the third group starts with 4, and the fourth with
    // 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
    EXPECT_EQ(preference("unique_identifier"), "<none>") << "the account's only credential is not kept in the clear";
    const std::string name = preference("GuestPlayerName");
    // Six digits from 0 to 8 follow the word: "Guest120458" passes, and a 9 anywhere fails.
    EXPECT_TRUE(std::regex_match(name, std::regex("Guest[0-8]{6}"))) << name;
    EXPECT_EQ(preference("LoggedType"), "Guest");

    const std::string playerId = playFab()->PlayFabId;
    ASSERT_FALSE(playerId.empty());
    auto data = userDataOf(playerId);
    EXPECT_EQ(data["LoggedType"], "Guest");
    EXPECT_EQ(data["PlayerName"], name);
    EXPECT_EQ(data["Coins"], "500");
    EXPECT_EQ(data["Cues"], "'0'");
    EXPECT_EQ(data["Chats"], "");
    EXPECT_EQ(data["UsedCue"], "'0';'0';'0';'0'");
    EXPECT_EQ(data["FirstTitleLogin"], "1");

    EXPECT_EQ(textOf("PlayerName"), name);
    EXPECT_EQ(textOf("CoinsText"), "500");
    EXPECT_EQ(GameManager::Instance().nameMy, name);
    EXPECT_EQ(GameManager::Instance().coinsCount, 500);
    EXPECT_TRUE(playFab()->isInMaster && playFab()->isInLobby);
}

TEST_F(GuestLoginTest, TheDisplayNameIsThePlayersOwnId) {
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    const std::string playerId = playFab()->PlayFabId;
    userDataOf(playerId);  // logs the watching device in
    // The name is read the way another player would see it: the other device adds the player as a
    // friend and then lists its own friends. Both calls need that device logged in, so userDataOf
    // has to come first.
    auto added = await<bool>([&](auto ok, auto fail) {
        otherDevice().addFriend(playerId, [ok] { ok(true); }, fail);
    });
    // An error or a time-out leaves the optional empty, so this stops the test before the list is
    // read.
    ASSERT_TRUE(added);
    auto friends = await<std::vector<platform::backend::FriendInfo>>(
        [&](auto ok, auto fail) { otherDevice().getFriendsList(false, ok, fail); });
    ASSERT_TRUE(friends && friends->size() == 1);
    EXPECT_EQ(friends->front().displayName, playerId);
}

TEST_F(GuestLoginTest, ASecondStartReplaysTheGuestLoginWithTheSameIdAndNameAndGrantsNoMoreCoins) {
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    const std::string id = storedGuestId();
    const std::string name = preference("GuestPlayerName");
    const std::string playerId = playFab()->PlayFabId;

    // No button is pressed this time: the login type and id stored by the first run must be enough
    // to reach the menu.
    startGame();
    EXPECT_TRUE(shows("SplashCanvas")) << "a stored login shows the loading screen";
    EXPECT_FALSE(shows("LoginCanvas"));
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(storedGuestId(), id);
    EXPECT_EQ(preference("GuestPlayerName"), name);
    EXPECT_EQ(playFab()->PlayFabId, playerId);
    EXPECT_EQ(userDataOf(playerId)["PlayerName"], name);
    EXPECT_EQ(userDataOf(playerId)["Coins"], "500");
    EXPECT_EQ(textOf("CoinsText"), "500");
}

TEST_F(GuestLoginTest, TheTraceShowsTheWayToTheMenuWithoutTheCustomIdOrTheToken) {
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    // The chat may connect after the menu shows, so the trace is copied only once that last step
    // is in it.
    ASSERT_TRUE(runUntil([this] { return traceText.str().find(R"({"state":"connected","step":"chat"})") != std::string::npos; }));
    std::string trace = traceText.str();
    // Each step must appear somewhere in the trace; their order is not checked.
    for (const char* step : {R"("step":"login")", R"("step":"token")", R"("state":"lobby")", R"("step":"playerData")",
                             R"({"name":"Menu","step":"scene"})"})
        EXPECT_NE(trace.find(step), std::string::npos) << step << "\n" << trace;
    // Whoever holds the custom id can log in as this guest, and the token stands for the session,
    // so neither may be written to a trace.
    EXPECT_EQ(trace.find(storedGuestId()), std::string::npos);
    EXPECT_EQ(trace.find(playFab()->authToken), std::string::npos);
    // The login line names the player's public id, which outside checks look the account up by.
    std::istringstream lines(trace);
    std::string loginLine;
    // Only a line with both the login step and an ok result counts; if several match, the last one
    // is kept.
    for (std::string line; std::getline(lines, line);)
        if (line.find(R"("step":"login")") != std::string::npos && line.find(R"("result":"ok")") != std::string::npos)
            loginLine = line;
    EXPECT_NE(loginLine.find(R"("playerId":")" + playFab()->PlayFabId + "\""), std::string::npos) << trace;
}

TEST_F(GuestLoginTest, AnIdAnOlderVersionKeptInThePreferencesMovesToTheProtectedStorage) {
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    const std::string id = storedGuestId();
    const std::string playerId = playFab()->PlayFabId;
    quitGame();

    // The device as an older version left it: the id among the plain preferences.
    startGame();
    // The engine started just above serves to reach the storage. The id is taken out of the
    // credentials and put among the preferences, then saved, so the next start finds only the old
    // layout.
    storage().credentials().deletePassword("unique_identifier");
    storage().preferences().setString("unique_identifier", id);
    storage().preferences().save();
    startGame();
    ASSERT_TRUE(reachesMenu());
    // The same player id proves that the moved id was used to log in; a newly made one would have
    // opened another account.
    EXPECT_EQ(playFab()->PlayFabId, playerId);
    EXPECT_EQ(storedGuestId(), id);
    EXPECT_EQ(preference("unique_identifier"), "<none>");

    // A guest's account is lost with the log-out: the question says so first, and "No" keeps it.
    press("LogOutButton");
    EXPECT_NE(textOf("ConfirmQuestion").find("guest"), std::string::npos) << textOf("ConfirmQuestion");
    press("ConfirmNoButton");
    // Two frames give an unwanted log-out the chance to change the scene before the checks.
    runFrames(2);
    EXPECT_TRUE(inScene("Menu"));
    EXPECT_EQ(storedGuestId(), id);
    logOut();
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    EXPECT_EQ(storedGuestId(), "<none>");
}

}  // namespace
}  // namespace pool::game
