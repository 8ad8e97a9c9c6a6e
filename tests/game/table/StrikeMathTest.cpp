/*
 * Checks the arithmetic from the player's input to the strike: the pulled handle becomes a number
 * of steps, the steps and the cue's power an impulse, and the spin marker an offset on the ball.
 * The indicator's shade and the short coin texts are checked as well. The functions are called
 * with plain values, so no scene is needed.
 */
#include "game/table/StrikeMath.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using engine::Vector3;

// Pulling moves the handle down, so the end lies below the rest and the full travel is 3 units.
constexpr float kRest = -1.0f;
constexpr float kEnd = -4.0f;

TEST(StrikeMath, StepsFromThePull) {
    // Steps are 50 times the pulled share: 1.5 of 3 units gives 25. A pull of 0.05 is a share of
    // 0.017, under the 0.02 limit.
    struct Case {
        float handleY;
        int steps;
    } cases[] = {
        {kEnd, 50},                      // full pull
        {kRest - 1.5f, 25},              // half
        {kRest - 0.05f, 0},              // a tiny pull (ratio below 0.02) strikes nothing
        {kRest, 0},
        {kEnd - 3, 50},                  // never beyond full
    };
    for (const auto& c : cases) EXPECT_EQ(stepsFromPull(c.handleY, kRest, kEnd), c.steps) << c.handleY;
}

TEST(StrikeMath, HandleStaysBetweenItsEnds) {
    EXPECT_FLOAT_EQ(clampHandleY(kRest + 2, kRest, kEnd), kRest);  // upward drag: no power
    EXPECT_FLOAT_EQ(clampHandleY(kEnd - 2, kRest, kEnd), kEnd);
    EXPECT_FLOAT_EQ(clampHandleY(-2, kRest, kEnd), -2);
}

TEST(StrikeMath, StrongestImpulseByCuePower) {
    EXPECT_NEAR(kMaxSteps * impulsePerStep(0), 1.55f, 1e-5f);
    EXPECT_NEAR(kMaxSteps * impulsePerStep(1) - kMaxSteps * impulsePerStep(0), 0.05f, 1e-5f);
}

TEST(StrikeMath, IndicatorGreyFollowsThePull) {
    EXPECT_FLOAT_EQ(indicatorGrey(kRest, kRest), 80.0f / 255.0f);
    EXPECT_FLOAT_EQ(indicatorGrey(kRest - 2, kRest), 170.0f / 255.0f);
}

TEST(StrikeMath, SpinPointStaysOnTheCircle) {
    const Vector3 centre{1, 2, 0};
    // These points lie outside the circle and must land on its edge, while the one below, 0.71
    // from the centre, must come back unchanged.
    for (Vector3 p : {Vector3{10, 2, 0}, Vector3{1, -30, 0}, Vector3{4, 5, 0}}) {
        EXPECT_NEAR(Vector3::distance(clampSpinPoint(p, centre), centre), kSpinRadius, 1e-4f);
    }
    EXPECT_EQ(clampSpinPoint({1.5f, 2.5f, 0}, centre), (Vector3{1.5f, 2.5f, 0}));
}

TEST(StrikeMath, SpinOffsetMapsTheMarkerToTheStrikePoint) {
    // Marker x becomes -y and marker y becomes -z, both divided by 20.
    EXPECT_EQ(spinOffset({1.65f, 0, 0}), (Vector3{0, -1.65f / 20, 0}));
    EXPECT_EQ(spinOffset({0, -1, 0}), (Vector3{0, 0, 0.05f}));  // below centre: away from the camera
}

TEST(StrikeMath, ShortCoinTexts) {
    struct Case {
        long long amount;
        const char* text;
    } cases[] = {{500, "500"}, {2000, "2k"}, {2500, "2.5k"}, {5000, "5k"}, {3000000, "3M"},
                 {2500000, "2.5M"}, {30000000, "30M"}, {999, "999"}};
    for (const auto& c : cases) EXPECT_EQ(shortCoinText(c.amount), c.text);
}

}  // namespace
}  // namespace pool::game
