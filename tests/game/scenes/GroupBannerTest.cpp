// The group banner of the real match scene: shown when the groups are assigned, naming the group
// of the player on turn, then gone again.
#include "MatchTableFixture.h"

#include "game/rules/ChangeBallsMessageText.h"
#include "game/rules/PotedBallsGUIController.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game::testing {
namespace {

// The banner starts inactive, so it has to be looked up with findIncludingInactive.
struct GroupBanner : MatchTable {
    GameObject& banner() { return *engine.scenes().activeScene().findIncludingInactive("BallsTypeMessage"); }
    PotedBallsGUIController& tray() {
        return *engine.scenes().activeScene().find("PotedBallsGUI")->getComponent<PotedBallsGUIController>();
    }
    Texture* shownPicture() { return banner().getComponent<SpriteRenderer>()->sprite.texture.get(); }
};

TEST_F(GroupBanner, NamesTheGroupOfThePlayerOnTurnAndGoesAwayAgain) {
    ASSERT_EQ(tray().ballsTypeMessage, &banner());
    // Both pictures are read before the banner is shown, because showing it can swap the sprite:
    // at first it carries the stripes, and the solids wait in ChangeBallsMessageText's other.
    Texture* stripes = shownPicture();
    Texture* solids = banner().getComponent<ChangeBallsMessageText>()->other.texture.get();
    ASSERT_NE(stripes, solids);
    EXPECT_FALSE(banner().activeSelf());

    // Player 1 is on turn and owns solids, so the banner has to change from its initial stripes
    // picture.
    GameManager::Instance().offlinePlayerTurn = 1;
    GameManager::Instance().offlinePlayer1OwnSolid = true;
    tray().showPotedBalls(true);
    EXPECT_TRUE(banner().activeSelf());
    EXPECT_EQ(shownPicture(), solids);
    runSeconds(1.0f);
    EXPECT_NEAR(banner().transform().localScale().x, 1.0f, 1e-3f) << "fully grown mid-way";
    // Three seconds have passed since the banner was shown; its scale is checked here, not whether
    // it is active.
    runSeconds(2.0f);
    EXPECT_NEAR(banner().transform().localScale().x, 0.0f, 1e-3f) << "shrunk away at the end";
}

}  // namespace
}  // namespace pool::game::testing
