/*
 * Checks where the tray puts the ball icons on either side of a central gap, and how they close up
 * after a pot. The fixture builds a small scene by hand, and its scene builder fills the `tray`
 * and `banner` pointers when the scene loads. Balls are given by zero-based index: 0 to 6 are the
 * solids, 7 is the eight and 8 to 14 are the stripes. Pots made before showPotedBalls() only
 * shorten the rows, while a pot made after it plays the vanishing animation, whose end moves the
 * other icons.
 */
#include "game/rules/BallUIController.h"
#include "game/rules/ChangeBallsMessageText.h"
#include "game/rules/PotedBallsGUIController.h"
#include "game/state/GameManager.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pool::game {
namespace {

using namespace pool::engine;

// A scene with the tray at the origin, an icon template whose vanishing animation lasts 0.5 s
// and a group banner. The game state is saved and restored around each test.
struct PotedBallsTrayTest : ::testing::Test {
    Engine engine;
    GameManagerData saved = GameManager::Instance();
    PotedBallsGUIController* tray = nullptr;
    GameObject* banner = nullptr;
    // Kept by the fixture so that tests can tell by pointer whether the banner has switched to
    // this picture.
    std::shared_ptr<Texture> solidsPicture = std::make_shared<Texture>(Image(2, 2));

    PotedBallsTrayTest() {
        engine.addSystem<AnimationSystem>();
        engine.scenes().registerScene("T", [this](Scene& s) {
            GameObject& anchor = s.createObject("PotedBallsGUI");
            tray = &anchor.addComponent<PotedBallsGUIController>();
            GameObject& icon = s.createObject("Icon");
            icon.addComponent<SpriteRenderer>();
            // The icon shrinks from full size to nothing, and only the end of that state calls
            // moveOthersAfterPot, so the other icons move after the 0.5 s and not at the pot.
            icon.addComponent<Animator>()
                .addState("PotedBallsGUIAnimation", 0.5f)
                .scale("", Vector3::one(), Vector3::zero())
                .onEnd(&BallUIController::moveOthersAfterPot);
            icon.addComponent<BallUIController>();
            icon.setActive(false);
            tray->iconTemplate = &icon;
            banner = &s.createObject("BallsMessage");
            banner->addComponent<SpriteRenderer>();
            banner->addComponent<ChangeBallsMessageText>().other = Sprite::of(solidsPicture);
            banner->addComponent<Animator>().addState("BallsMessageAnimation", 1.0f);
            banner->setActive(false);
            tray->ballsTypeMessage = banner;
        });
        engine.scenes().loadScene("T");
        engine.runFrame();
    }
    ~PotedBallsTrayTest() override { static_cast<GameManagerData&>(GameManager::Instance()) = saved; }

    // Both ends of the range are included, and missing or inactive icons are skipped. Sorting
    // drops the link between ball and place, so the result shows which places are taken, not by
    // whom.
    std::vector<float> visibleX(int from, int to) {
        std::vector<float> xs;
        for (int i = from; i <= to; ++i) {
            GameObject* icon = (*tray->balls)[i];
            if (icon && icon->activeSelf()) xs.push_back(icon->transform().position().x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

// The size check returns from this helper on a mismatch, which keeps the loop from reading past
// the shorter list.
void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << i;
}

TEST_F(PotedBallsTrayTest, BallsPottedOnTheOpenTableAreLeftOut) {
    GameManager::Instance().offlineMode = false;
    // Indices 1 and 4 are solids and 10 is a stripe, so five and six icons remain. They stand 0.5
    // apart with no hole where a potted ball would have been.
    tray->hidePotedBall(1);
    tray->hidePotedBall(4);
    tray->hidePotedBall(10);
    tray->showPotedBalls(true);
    expectNear(visibleX(0, 6), {-4.3f, -3.8f, -3.3f, -2.8f, -2.3f});  // ends at the gap
    expectNear(visibleX(8, 14), {2.3f, 2.8f, 3.3f, 3.8f, 4.3f, 4.8f});  // starts at it
    EXPECT_TRUE(GameManager::Instance().ownSolids);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(banner->getComponent<SpriteRenderer>()->sprite.texture, solidsPicture);
}

TEST_F(PotedBallsTrayTest, AVanishedIconClosesTheRanks) {
    GameManager::Instance().offlineMode = false;
    tray->showPotedBalls(false);  // stripes on the left, the banner keeps its stripes picture
    EXPECT_NE(banner->getComponent<SpriteRenderer>()->sprite.texture, solidsPicture);
    tray->hidePotedBall(3);
    // Sixty frames outlast the 0.5 s animation, so the move that follows it is finished before the
    // positions are read.
    for (int i = 0; i < 60; ++i) engine.runFrame();
    // Solids run right of the gap with ball 1 nearest it; balls 1 to 3 move 0.5 towards the centre.
    EXPECT_NEAR((*tray->balls)[0]->transform().position().x, 5.3f - 0.5f, 1e-4f);
    // Before the pot, index 0 stands at 5.3, index 2 at 4.3, index 3 at 3.8 and index 4 at 3.3.
    // When index 3 vanishes, the icons farther out step inwards by one place, so index 2 ends at
    // 3.8, the place set free.
    EXPECT_NEAR((*tray->balls)[2]->transform().position().x, 4.3f - 0.5f, 1e-4f);
    EXPECT_NEAR((*tray->balls)[4]->transform().position().x, 3.3f, 1e-4f);  // further in: unmoved
}

// Index 7 is the eight: potting it must enter neither list of removed balls.
TEST_F(PotedBallsTrayTest, TheEightHasNoIcon) {
    tray->hidePotedBall(7);
    EXPECT_TRUE(tray->removedBallsSolid.empty());
    EXPECT_TRUE(tray->removedBallsStriped.empty());
}

}  // namespace
}  // namespace pool::game
