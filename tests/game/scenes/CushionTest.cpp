// The cushions of the match scene through real Bullet and the cloth: a rolling ball comes back
// with most of its speed, less when it hits harder, and side spin throws it off a cushion to the
// same side of the shooter whichever way the shot goes.
#include "MatchTableFixture.h"
#include "game/table/ClothModel.h"

namespace pool::game {
namespace {

using namespace engine;
using testing::MatchTable;
using testing::kRadius;

struct Cushions : MatchTable {
    /// A ball rolled straight at the right cushion: its rolling speed once it rolls again on the
    /// way back, over its speed just before the cushion.
    float reboundOfRollingBall(float at) {
        Rigidbody& ball = put(0, {layout::kCushionRight - 1.2f, -0.69f});
        roll(ball, {1, 0, 0}, at);
        float in = 0;
        bool back = false;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            if (!back) in = speed(0);
            engine.runFrame();
            back = back || ball.velocity().x < 0;
            const Vector3 slip = slipVelocity({ball.velocity(), ball.angularVelocity()}, kRadius);
            if (back && slip.magnitude() < 1e-3f) return speed(0) / in;
        }
        ADD_FAILURE() << "the ball never rolled again after the cushion";
        return 0;
    }
};

TEST_F(Cushions, ARollingBallComesBackWithMostOfItsSpeedLessWhenHitHarder) {
    float softer = 1;
    for (float at : {2.0f, 4.0f, 8.0f, 12.0f, 16.0f}) {  // 0.3 to 2.5 m/s
        const float ratio = reboundOfRollingBall(at);
        EXPECT_GE(ratio, 0.6f) << "rolling in at " << at;
        EXPECT_LE(ratio, 0.9f) << "rolling in at " << at;
        EXPECT_LT(ratio, softer) << "rolling in at " << at << " keeps no less than a softer hit";
        softer = ratio;
    }
}

struct SideSpinCase {
    const char* name;
    Vector3 from;  // the cue ball, shot straight at the cushion ahead
    float angle;   // of the shot, degrees
};

/// Where the ball goes across the shot after the cushion, seen by the shooter: + to the right.
struct SideSpin : MatchTable, ::testing::WithParamInterface<SideSpinCase> {
    float sidewaysAfterTheCushion(float english) {
        const SideSpinCase& c = GetParam();
        put(0, c.from);
        const float a = c.angle * 3.14159265f / 180;
        const Vector3 along{std::cos(a), std::sin(a), 0}, right{along.y, -along.x, 0};
        ScenarioShot shot;
        shot.angle = c.angle;
        shot.power = 0.3f;
        shot.spin = {english, 0, 0};
        float sideways = 0;
        bool back = false;
        int framesBack = 0;
        play({shot}, [&] {
            const Vector3 v = body(0).velocity();
            back = back || Vector3::dot(v, along) < 0;
            if (back) sideways = Vector3::dot(v, right);
            return !back || ++framesBack < 6;  // a tenth of a second off the cushion
        });
        EXPECT_TRUE(back) << c.name << ": the ball never came back off the cushion";
        return sideways;
    }
};

TEST_P(SideSpin, RightEnglishThrowsTheBallToTheShootersRight) {
    EXPECT_GT(sidewaysAfterTheCushion(1.2f), 0.5f) << GetParam().name << lines.str();
}

TEST_P(SideSpin, LeftEnglishThrowsItToTheShootersLeft) {
    EXPECT_LT(sidewaysAfterTheCushion(-1.2f), -0.5f) << GetParam().name << lines.str();
}

INSTANTIATE_TEST_SUITE_P(Directions, SideSpin,
                         ::testing::Values(SideSpinCase{"along +x", {1, -0.69f}, 0},
                                           SideSpinCase{"along -x", {-1, -0.69f}, 180},
                                           SideSpinCase{"along +y", {-2.5f, -0.69f}, 90},
                                           SideSpinCase{"along -y", {-2.5f, -0.69f}, -90}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace pool::game
