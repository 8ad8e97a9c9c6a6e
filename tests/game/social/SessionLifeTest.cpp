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
    // Far more frames than the service takes in a second: it closes the connection.
    for (int i = 0; i < 600; ++i) first->roomClient().joinLobby();
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    EXPECT_NE(traceText.str().find(R"("state":"disconnected")"), std::string::npos);
    ASSERT_TRUE(reachesMenu());
    EXPECT_NE(playFab(), nullptr);
    EXPECT_EQ(playFab()->PlayFabId, playerId);
    EXPECT_EQ(textOf("CoinsText"), "500");
    EXPECT_TRUE(playFab()->isInLobby);
}

}  // namespace
}  // namespace pool::game
