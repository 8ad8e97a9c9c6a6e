// The balls of the match scene against billiards physics, through the real Bullet collisions and
// the cloth model: rolling resistance, the stop shot, the 30-degree rule, rest, no tunnelling.
#include "game/app/MatchCommand.h"
#include "game/rules/LockZPosition.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "game/table/SpawnBallsScript.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool::game {
namespace {

using namespace engine;

constexpr float kRadius = layout::kBallRadius;
constexpr float kDegrees = 180 / 3.14159265f;

// The match scene with only the balls a case puts on the table; the others are out of play.
struct MatchTable : ::testing::Test {
    Engine engine;
    MatchTable() {
        addEngineSystems(engine, EngineSetup{});
        registerMatchScenes(engine);
        prepareOfflineMatch(0);
        engine.scenes().loadScene(std::string(kGameScene));
        engine.runFrame();
        for (std::size_t i = 1; i < balls().size(); ++i) takeOff(static_cast<int>(i));
    }
    const std::vector<GameObject*>& balls() const { return GameManager::Instance().balls; }
    Rigidbody& body(int n) const { return *balls()[n]->getComponent<Rigidbody>(); }
    void takeOff(int n) {
        balls()[n]->getComponent<LockZPosition>()->ballActive = false;
        balls()[n]->setActive(false);
    }
    Rigidbody& put(int n, Vector3 at) {
        balls()[n]->setActive(true);
        balls()[n]->getComponent<LockZPosition>()->ballActive = true;
        balls()[n]->transform().setPosition({at.x, at.y, layout::kBallDepth});
        return body(n);
    }
    /// A ball rolling along `direction` at `speed`: spin about the axis in the table plane.
    static void roll(Rigidbody& b, Vector3 direction, float speed) {
        Vector3 d = direction.normalized();
        b.setVelocity(d * speed);
        // The cloth is at +z: rolling along d spins about d x (0, 0, 1), so the contact point rests.
        b.setAngularVelocity(Vector3::cross(d, {0, 0, 1}) * (speed / kRadius));
    }
    void runSeconds(float seconds) {
        int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) engine.runFrame();
    }
    float speed(int n) const { Vector3 v = body(n).velocity(); return std::hypot(v.x, v.y); }
};

TEST_F(MatchTable, RollingBallSlowsByRollingResistance) {
    Rigidbody& cue = put(0, {-4, -0.69f});
    roll(cue, {1, 0, 0}, 3);
    runSeconds(0.5f);
    const float v0 = speed(0);
    runSeconds(1);
    // mu_r g = 0.01 x 61.7 units/s^2.
    EXPECT_NEAR(v0 - speed(0), 0.617f, 0.12f);
}

TEST_F(MatchTable, FullBallStopShotKeepsAboutAFortiethOfTheSpeed) {
    Rigidbody& cue = put(0, {-1, -0.69f});
    Rigidbody& object = put(1, {-1 + 2 * kRadius + 0.02f, -0.69f});
    cue.setVelocity({5, 0, 0});  // sliding, no spin: a stun hit
    cue.setAngularVelocity({});
    for (int i = 0; i < 30 && object.velocity().sqrMagnitude() < 1e-4f; ++i) engine.runFrame();
    // (1 - e) / 2 with e = 0.95 leaves 2.5 percent to the cue ball, (1 + e) / 2 to the object ball;
    // the cloth has rubbed at most one frame since.
    EXPECT_LT(speed(0) / 5, 0.08f);
    EXPECT_NEAR(speed(1) / 5, 0.975f - 0.2f / 5 / 2, 0.05f);
}

TEST_F(MatchTable, RollingCueBallFollowsTheThirtyDegreeRule) {
    // A half-ball hit: the object ball's centre one radius off the line of the cue ball.
    Rigidbody& cue = put(0, {-3, -0.69f});
    put(1, {-1, -0.69f + kRadius});
    roll(cue, {1, 0, 0}, 4);
    runSeconds(0.5f);   // contact and the cue ball's curve
    Vector3 a = cue.position();
    runSeconds(0.25f);
    Vector3 b = cue.position();
    const float deflection = std::fabs(std::atan2(b.y - a.y, b.x - a.x)) * kDegrees;
    EXPECT_NEAR(deflection, 30, 6) << "the cue ball leaves at " << deflection << " degrees";
}

TEST_F(MatchTable, StrongestShotNeitherTunnelsThroughACushionNorABall) {
    Rigidbody& cue = put(0, {3, -0.69f});
    cue.setVelocity({1.55f / 0.04f, 0, 0});
    runSeconds(0.05f);
    EXPECT_LT(cue.position().x, layout::kCushionRight);
    Rigidbody& again = put(0, {-4, -0.69f});
    put(1, {-3, -0.69f});
    again.setVelocity({1.55f / 0.04f, 0, 0});
    for (int i = 0; i < 4; ++i) {
        engine.runFrame();
        EXPECT_LT(again.position().x, body(1).position().x) << "the cue ball passed the object ball";
    }
}

TEST_F(MatchTable, StrongestBreakComesToRest) {
    for (std::size_t i = 1; i < balls().size(); ++i) balls()[i]->setActive(true);
    for (std::size_t i = 1; i < balls().size(); ++i) balls()[i]->getComponent<LockZPosition>()->ballActive = true;
    // The rack's own positions were kept when the balls went out of play.
    Rigidbody& cue = put(0, layout::kCueBallStart);
    cue.setVelocity({1.55f / 0.04f, 0.2f, 0});
    auto* spawn = engine.scenes().activeScene().find("SpawnBalls")->getComponent<SpawnBallsScript>();
    int frames = 0;
    engine.runFrame();
    while (!spawn->allBallsAtRest() && frames < 60 * 30) {
        engine.runFrame();
        ++frames;
    }
    EXPECT_LT(frames, 60 * 30) << "the balls were still moving after 30 seconds";
}

}  // namespace
}  // namespace pool::game
