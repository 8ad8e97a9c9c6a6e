// Every ball of the match scene carries a shadow of its own, made when the ball is: in the rack,
// for any later copy, and a potted ball hides its own shadow only.
#include "MatchTableFixture.h"
#include "game/table/FakeShadowController.h"

#include <set>

namespace pool::game {
namespace {

using namespace engine;

// The match scene at table 0, advanced two frames before a case looks at its balls and shadows.
struct BallShadows : ::testing::Test {
    Engine engine;
    BallShadows() {
        addEngineSystems(engine, EngineSetup{});
        registerMatchScenes(engine);
        prepareOfflineMatch(0);
        engine.scenes().loadScene(std::string(kGameScene));
        engine.runFrame();
        engine.runFrame();
    }
    Scene& scene() { return engine.scenes().activeScene(); }
    // The ball must carry a FakeShadowController, as the result is used unchecked; the shadow
    // itself may be null, so cases assert on it first.
    static GameObject* shadowOf(GameObject& ball) { return ball.getComponent<FakeShadowController>()->shadow; }
    std::vector<GameObject*> balls() const { return GameManager::Instance().balls; }
    // Counts by object name over the whole scene instead of going through the balls, so a stray
    // shadow that belongs to no ball is noticed too.
    int visibleShadows() {
        int n = 0;
        for (const auto& o : scene().objects())
            if (o->name() == "BallShadow" && !o->isDestroyed() && o->activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(BallShadows, EveryBallOfTheRackHasItsOwnShadowUnderIt) {
    // A set merges equal pointers: if two balls shared one shadow, its size would fall below the
    // number of balls.
    std::set<GameObject*> shadows;
    for (GameObject* ball : balls()) {
        GameObject* shadow = shadowOf(*ball);
        ASSERT_NE(shadow, nullptr) << ball->name();
        shadows.insert(shadow);
        EXPECT_TRUE(shadow->activeInHierarchy()) << ball->name();
        const Vector3 b = ball->transform().position(), s = shadow->transform().position();
        // Only x and y are compared, since the shadow may lie at another depth than the ball.
        EXPECT_LT(std::hypot(s.x - b.x, s.y - b.y), 0.05f) << ball->name() << "'s shadow is elsewhere";
    }
    EXPECT_EQ(shadows.size(), balls().size()) << "some balls share a shadow";
    EXPECT_EQ(visibleShadows(), 16) << "only the sixteen balls' shadows show, not the template's";
}

TEST_F(BallShadows, ACopyOfABallMakesAShadowOfItsOwn) {
    GameObject& original = *balls()[4];
    GameObject& copy = scene().instantiate(original, Vector3{-1, 1, layout::kBallDepth});
    // The copy's shadow is looked up only after a frame has run. Had the copy merely kept the
    // original's pointer, the comparison below would find them equal.
    engine.runFrame();
    ASSERT_NE(shadowOf(copy), nullptr);
    EXPECT_NE(shadowOf(copy), shadowOf(original));
    const Vector3 s = shadowOf(copy)->transform().position();
    // The copy was placed at (-1, 1), so adding 1 to x and taking 1 from y gives the offset from
    // it.
    EXPECT_LT(std::hypot(s.x + 1, s.y - 1), 0.05f);
    EXPECT_TRUE(shadowOf(original)->activeInHierarchy());
}

TEST_F(BallShadows, APottedBallHidesOnlyItsOwnShadow) {
    GameObject& potted = *balls()[5];
    // The ball is set straight onto a pocket and gets thirty frames, half a second at 60 a second,
    // to drop.
    potted.getComponent<Rigidbody>()->setPosition(layout::kPockets[1]);
    for (int i = 0; i < 30; ++i) engine.runFrame();
    // Fatal on purpose: if the ball is still in play, the shadow checks below say nothing.
    ASSERT_FALSE(potted.getComponent<LockZPosition>()->ballActive) << "the ball did not drop";
    EXPECT_FALSE(shadowOf(potted)->activeInHierarchy());
    for (GameObject* ball : balls())
        if (ball != &potted) EXPECT_TRUE(shadowOf(*ball)->activeInHierarchy()) << ball->name();
    EXPECT_EQ(visibleShadows(), 15);
}

}  // namespace
}  // namespace pool::game
