// The result banner and the small menu: the banner's pictures and where its end leads, and the
// menu's add-friend entry and leave action pressed through the pointer.

#include "MatchScreenFixture.h"
#include "game/screens/CheckIfPlayerIsFriend.h"
#include "game/screens/YouWinMessageChangeSprite.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/Image.h"

namespace pool::game {
namespace {

// Drives the match screen through whole frames and judges it by three things: counters of loaded
// scenes, the shared GameManager state, and the active flags and scales of screen objects. A test
// picks its mode in GameManager first, then calls load(), then shows the banner directly or taps
// controls through the input path. Tests of an offline ending also call midMatch() after loading
// and expectMatchStateReset() at the end. Since that state is a singleton, the tests rely on the
// fixture to put it back.
class MatchMenuTest : public MatchScreenFixture {
  protected:
    /// A match in progress, as far as the game state goes.
    void midMatch() {
        // Each value here except iWon differs from what expectMatchStateReset() demands, so a
        // field the reset skips shows up: solidPoted must go from 3 to 0, offlinePlayerTurn from 2
        // to 1. The offlineMode and roomOwner checks depend on offline() instead.
        GameManager& gm = GameManager::Instance();
        gm.ballsStriked = true;
        gm.playersHaveTypes = true;
        gm.solidPoted = 3;
        gm.offlinePlayerTurn = 2;
        gm.offlinePlayer1OwnSolid = false;
        gm.faultMessage = "You poted cue ball";
        gm.iWon = true;
    }
    void expectMatchStateReset() {
        const GameManager& gm = GameManager::Instance();
        EXPECT_FALSE(gm.offlineMode);
        EXPECT_FALSE(gm.roomOwner);
        EXPECT_FALSE(gm.ballsStriked);
        EXPECT_FALSE(gm.playersHaveTypes);
        EXPECT_EQ(gm.solidPoted, 0);
        EXPECT_EQ(gm.offlinePlayerTurn, 1);
        EXPECT_TRUE(gm.offlinePlayer1OwnSolid);
        EXPECT_EQ(gm.faultMessage, "");
        EXPECT_TRUE(gm.iWon) << "the result is kept";
    }
    /// What the cue controller does at the end of the match.
    void showBanner(bool lost) { screen.youWonMessage->getComponent<YouWinMessageChangeSprite>()->show(lost); }
    engine::Vector3 menuScale() { return screen.smallMenu->transform().localScale(); }
};

TEST_F(MatchMenuTest, TheBannerShowsTheWinnerPictureUntilChangedToTheLoser) {
    offline();
    load();
    auto* image = screen.youWonMessage->getComponent<engine::ui::Image>();
    // Read before the banner is shown, because show(true) changes the sprite of this same Image.
    auto winner = image->sprite.texture;
    auto loser = screen.youWonMessage->getComponent<YouWinMessageChangeSprite>()->other.texture;
    EXPECT_FALSE(screen.youWonMessage->activeSelf());
    ASSERT_TRUE(winner && loser);
    EXPECT_NE(winner, loser);
    showBanner(true);
    EXPECT_EQ(image->sprite.texture, loser);
}

TEST_F(MatchMenuTest, OfflineTheBannerEndsTheMatchAndGoesToTheMenuOnce) {
    offline();
    load();
    midMatch();
    showBanner(false);
    // 150 frames at 60 a second; the 60 further down bring the total to 210, so the banner has to
    // end between 2.5 and 3.5 seconds.
    runSeconds(2.5f);
    EXPECT_EQ(menuLoads, 0) << "the banner is still up";
    EXPECT_TRUE(GameManager::Instance().offlineMode);
    runSeconds(1);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(winnerLoads, 0);
    expectMatchStateReset();
}

TEST_F(MatchMenuTest, OnlineTheBannerLeadsToTheEndScreen) {
    GameManager::Instance().roomOwner = true;
    load();
    showBanner(false);
    runSeconds(3.5f);
    EXPECT_EQ(winnerLoads, 1);
    EXPECT_EQ(menuLoads, 0);
    EXPECT_TRUE(GameManager::Instance().roomOwner) << "the end screen decides about the room";
}

TEST_F(MatchMenuTest, OfflineTheAddFriendEntryIsHiddenAndThePanelIs260High) {
    // The mode has to be set before load(), whose first frame starts the components: the entry is
    // already expected to be hidden when it returns.
    offline();
    load();
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.friendButtonMenu, screen.friendButton);
    EXPECT_EQ(gm.smallMenu, screen.smallMenu);
    EXPECT_FALSE(screen.friendButton->activeSelf());
    auto* panel = screen.smallMenu->getComponent<engine::ui::RectTransform>();
    // Online the panel stays 390 high, so hiding the entry takes 130 off.
    EXPECT_FLOAT_EQ(panel->sizeDelta.y, 260);
    EXPECT_FLOAT_EQ(panel->sizeDelta.x, 440) << "the width is kept";
}

TEST_F(MatchMenuTest, OnlineTheAddFriendEntryStays) {
    GameManager::Instance().roomOwner = true;
    load();
    EXPECT_TRUE(screen.friendButton->activeSelf());
    EXPECT_FLOAT_EQ(screen.smallMenu->getComponent<engine::ui::RectTransform>()->sizeDelta.y, 390);
}

TEST_F(MatchMenuTest, TheMenuOpensFromItsButtonAndLeavingResetsTheOfflineMatch) {
    offline();
    load();
    midMatch();
    // The menu is folded by its vertical scale, 0 closed and 1 open, so its objects can stay
    // active while it is shut.
    EXPECT_FLOAT_EQ(menuScale().y, 0);
    tapElement(*screen.leaveButton);
    EXPECT_EQ(menuLoads, 0) << "a closed menu cannot be pressed";

    tapElement(*screen.menuButton);
    // 18 frames, within which the unfolding must reach its full scale.
    runSeconds(0.3f);
    EXPECT_FLOAT_EQ(menuScale().y, 1);
    // Leaving asks first: "No" keeps the match, "Yes" leaves it.
    tapElement(*screen.leaveButton);
    runFrames(1);
    EXPECT_EQ(menuLoads, 0);
    // The pointer is used again after "No", so the dialog has to be deactivated there, not
    // destroyed.
    engine::GameObject* question = engine.scenes().activeScene().find("LeaveConfirmDialog");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(textOf("LeaveConfirmQuestion"), "Leave the match?");
    tapElement(*engine.scenes().activeScene().find("LeaveConfirmNoButton"));
    runFrames(1);
    EXPECT_FALSE(question->activeSelf());
    EXPECT_EQ(menuLoads, 0);
    // No tap on the menu button comes before this one: "No" must leave the small menu open.
    tapElement(*screen.leaveButton);
    runFrames(1);
    tapElement(*engine.scenes().activeScene().find("LeaveConfirmYesButton"));
    runFrames(1);
    EXPECT_EQ(menuLoads, 1);
    expectMatchStateReset();
}

TEST_F(MatchMenuTest, ResumeClosesTheMenu) {
    offline();
    load();
    tapElement(*screen.menuButton);
    runSeconds(0.3f);
    tapElement(*engine.scenes().activeScene().find("ResumeButton"));
    runSeconds(0.3f);
    EXPECT_FLOAT_EQ(menuScale().y, 0);
    EXPECT_EQ(menuLoads, 0);
    // A reset would have cleared offlineMode, so this tells resuming from leaving.
    EXPECT_TRUE(GameManager::Instance().offlineMode);
}

}  // namespace
}  // namespace pool::game
