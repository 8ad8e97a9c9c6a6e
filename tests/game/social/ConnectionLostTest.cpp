// A service that cannot be reached: the connection-lost dialog says so (never a hang) and offers
// offline play; and the back key quits.

#include "LoginRig.h"
#include "platform/engine/input/InputSystem.h"

namespace pool::game {
namespace {

class ConnectionLostTest : public LoginRig {
  protected:
    /// A loopback port nobody listens on: the connection is refused at once.
    static constexpr const char* kNobody = "http://127.0.0.1:1";
};

TEST_F(ConnectionLostTest, AnUnreachableBackEndShowsTheDialogAndItsOfflinePlayAgainstTheComputer) {
    settings.services.backendUrl = kNobody;
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(runUntil([this] { return shows("ConnectionLostDialog"); }));
    EXPECT_NE(textOf("ConnectionLostMessage").find("cannot be reached"), std::string::npos);
    press("OfflineComputer2Button");
    runFrames(1);
    EXPECT_EQ(gameSceneLoads, 1);
    GameManager& gm = GameManager::Instance();
    EXPECT_TRUE(gm.offlineMode);
    EXPECT_EQ(gm.computerLevel, 2);
    EXPECT_FALSE(shows("ConnectionLostDialog"));
}

TEST_F(ConnectionLostTest, AnUnreachableRoomServiceShowsTheDialogInsteadOfLoggingInForever) {
    settings.services.rooms = {"127.0.0.1", 1};
    startGame();
    press("GuestLoginButton");
    ASSERT_TRUE(runUntil([this] { return shows("ConnectionLostDialog"); }));
    EXPECT_NE(textOf("ConnectionLostMessage").find("room service"), std::string::npos);
    runFrames(30);
    EXPECT_TRUE(inScene("LoginSplash")) << "no switch of user over and over";
    press("OfflineTwoPlayersButton");
    runFrames(1);
    EXPECT_EQ(gameSceneLoads, 1);
    EXPECT_EQ(GameManager::Instance().computerLevel, 0);
}

TEST_F(ConnectionLostTest, TheBackKeyQuits) {
    startGame();
    engine().system<engine::InputSystem>()->queue(engine::InputEvent::keyDown(engine::Key::Escape));
    runFrames(1);
    EXPECT_TRUE(engine().quitRequested());
}

}  // namespace
}  // namespace pool::game
