/*
 * Checks rotations, vector angles and lengths, and random ranges against values worked out by
 * hand, with tolerances where floats round.
 */
#include "platform/engine/core/Quaternion.h"
#include "platform/engine/core/Random.h"

#include <gtest/gtest.h>

using namespace pool::engine;

TEST(QuaternionTest, EulerZRoundTripsAndRotatesAboutZ) {
    for (float degrees : {0.0f, 30.0f, 90.0f, 179.5f, 180.0f, 270.0f, 359.0f, -45.0f, 725.0f}) {
        Quaternion q = Quaternion::fromEulerZ(degrees);
        // Brings any angle into 0 to 360: -45 becomes 315, and 725 becomes 5.
        float expected = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
        float got = q.eulerZ();
        float diff = std::abs(got - expected);
        // Measures the shorter way round, so 359.9999 counts as close to 0.
        EXPECT_LT(std::min(diff, 360.0f - diff), 1e-3f) << degrees << " gave " << got;
    }
    EXPECT_TRUE(approximately(Quaternion::fromEulerZ(90) * Vector3::right(), Vector3::up()));
}

TEST(QuaternionTest, EulerAnglesInverseOfEuler) {
    Vector3 angles{20, 40, 60};
    Vector3 back = Quaternion::euler(angles).eulerAngles();
    EXPECT_TRUE(approximately(back, angles, 1e-3f)) << back;
}

TEST(Vector3Test, AngleAndNormalised) {
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3f);
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_NEAR(Vector3(3, 4, 0).normalized().magnitude(), 1.0f, 1e-6f);
}

TEST(RandomTest, RangeStaysInBoundsAndSourceIsInjectable) {
    Random random(42);
    for (int i = 0; i < 1000; ++i) {
        int v = random.range(3, 8);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 8);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(random.range(5, 5), 5);
    std::uint32_t next = 0;
    random.setSource([&] { return next++; });
    EXPECT_EQ(random.range(0, 10), 0);
    EXPECT_EQ(random.range(0, 10), 1);
    // The third call draws 2, and -5 + 2 is -3.
    EXPECT_EQ(random.range(-5, 5), -3);
}
