/*
 * Checks the easing curves as plain functions of progress: their ends, fixed values in between,
 * and that the curves without a swing never fall.
 */
#include "platform/engine/anim/Easing.h"

#include <gtest/gtest.h>

namespace pool::engine {
namespace {

// A curve is covered by the end-point test only if it is listed here.
const Ease kAll[] = {Ease::Linear,  Ease::InQuad,   Ease::OutQuad,    Ease::InOutQuad,
                     Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InOutSine,
                     Ease::InBack,  Ease::OutBack,  Ease::OutBounce,  Ease::Step};

TEST(EasingTest, EveryCurveRunsFromZeroToOneAndClampsOutside) {
    for (Ease ease : kAll) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(applyEase(ease, 0), 0, 1e-6);
        EXPECT_NEAR(applyEase(ease, 1), 1, 1e-6);
        // Progress outside 0 to 1 is held at the nearer end, so a late frame cannot carry a value
        // past its target.
        EXPECT_NEAR(applyEase(ease, -3), 0, 1e-6);
        EXPECT_NEAR(applyEase(ease, 7), 1, 1e-6);
    }
}

TEST(EasingTest, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The InOut curves join two halves: InOutQuad gives 2 * 0.25^2 = 0.125 at 0.25 and 1 - 2 *
    // 0.25^2 = 0.875 at 0.75. InBack mirrors OutBack: 1 - 1.0876975 = -0.0876975.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::OutBack, 0.5f, 1.0876975f},  // past the end: the overshoot
        {Ease::InBack, 0.5f, -0.0876975f},  // behind the start: the pull-back
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::Step, 0.999f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-5) << "t = " << c.t;
    }
}

TEST(EasingTest, MonotonicCurvesNeverGoBack) {
    // The back and bounce curves are left out, because turning round is part of their shape.
    for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                      Ease::OutCubic, Ease::InOutCubic, Ease::InOutSine}) {
        float previous = 0;
        for (int i = 1; i <= 100; ++i) {
            float now = applyEase(ease, i / 100.0f);
            EXPECT_GE(now + 1e-6f, previous) << static_cast<int>(ease) << " at " << i;
            EXPECT_LE(now, 1 + 1e-6f);
            previous = now;
        }
    }
}

}  // namespace
}  // namespace pool::engine
