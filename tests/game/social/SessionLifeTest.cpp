// A session over time: the chat's token runs out and is renewed (with the back-end ticket it
// needs), and a room connection the service drops logs the same account in again.

#include "LoginRig.h"
#include "game/social/PlayFabManager.h"
#include "platform/chat/ChatClient.h"
#include "platform/rooms/RoomClient.h"

namespace pool::game {
namespace {

constexpr std::int64_t kPastEveryToken = 25 * 3600;  // tickets and real-time tokens live 24 hours

using SessionLifeTest = LoginRig;

TEST_F(SessionLifeTest, AChatReconnectAfterTheTokenRanOutGetsAFreshTokenAndTheBackEndTicketIsRenewedOnTheWay) {
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    ASSERT_TRUE(runUntil([this] { return playFab()->chat() && playFab()->chat()->canChat(); }));
    server.clock().advance(kPastEveryToken);
    const std::size_t before = traceText.str().size();
    // More frames than the service takes: it closes the connection, and the reconnection shows
    // the expired token.
    for (int i = 0; i < 200; ++i) playFab()->chat()->setOnlineStatus(2);
    ASSERT_TRUE(runUntil([&] {
        return traceText.str().find(R"({"service":"chat","step":"token"})", before) != std::string::npos;
    })) << traceText.str();
    ASSERT_TRUE(runUntil([this] { return playFab()->chat() && playFab()->chat()->canChat(); }));

    // The renewed ticket serves the player's own operations as well: cue 1 costs 25.
    playFab()->buyItem("Cues", 1, 25, {});
    ASSERT_TRUE(runUntil([&] { return userDataOf(playFab()->PlayFabId)["Coins"] == "475"; }));
}

TEST_F(SessionLifeTest, ARoomConnectionTheServiceDropsSwitchesTheUserAndLogsTheSameAccountInAgain) {
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    PlayFabManager* first = playFab();
    const std::string playerId = first->PlayFabId;
    // Far more frames at once than the service's burst allows: it closes the connection.
    for (int i = 0; i < 6000; ++i) first->roomClient().joinLobby();
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    EXPECT_NE(traceText.str().find(R"("state":"disconnected")"), std::string::npos);
    ASSERT_TRUE(reachesMenu());
    EXPECT_NE(playFab(), nullptr);
    EXPECT_EQ(playFab()->PlayFabId, playerId);
    EXPECT_EQ(textOf("CoinsText"), "500");
    EXPECT_TRUE(playFab()->isInLobby);
}

// A device that created a room and lost it (the service restarted and kept no rooms) logs in again
// in no room: it must not take itself for the creator of the next room it joins (both would break
// as player 1).
TEST_F(SessionLifeTest, ARoomCreatorWhoseConnectionDropsIsNoRoomsCreatorAfterTheNewLogin) {
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    GameManager::Instance().tableNumber = 1;
    playFab()->JoinRoomAndStartGame();  // alone: the search creates the room
    ASSERT_TRUE(runUntil([this] { return playFab()->roomClient().inRoom(); }));
    ASSERT_TRUE(GameManager::Instance().roomOwner);
    server.stop();
    ASSERT_TRUE(runUntil([this] { return traceText.str().find(R"("state":"link lost")") != std::string::npos; }));
    server.restart();  // with no rooms: the seat cannot be taken back
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    ASSERT_TRUE(reachesMenu());
    EXPECT_FALSE(GameManager::Instance().roomOwner);
    EXPECT_FALSE(playFab()->roomOwner);
}

}  // namespace
}  // namespace pool::game
