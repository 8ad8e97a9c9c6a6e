/*
 * Checks the shot clock's arithmetic without an engine: the clock lengths, the frame step that
 * drains the fill and raises the warning, and the spacing of messages.
 */
#include "game/screens/ShotClock.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

// Frames of 1/60 s until the clock expires.
int framesToExpire(float length, int clock, bool offline, int* warnings) {
    float fill = 1;
    bool warned = false;
    // The bound turns a clock that never expires into -1 instead of an endless loop.
    for (int frame = 1; frame < 100000; ++frame) {
        ClockStep s = runShotClock(fill, 1.0f / 60, length, warned, clock, offline);
        if (s.warn) {
            ++*warnings;
            warned = true;
        }
        fill = s.fill;
        if (s.expired) return frame;
    }
    return -1;
}

TEST(ShotClock, LengthsOnlineAndOffline) {
    // Online the extras count: 60 + 10 = 70 and 60 + 3 = 63. Offline both clocks keep the base 60.
    EXPECT_FLOAT_EQ(shotClockLength(1, false, 60, 10, 3), 70);
    EXPECT_FLOAT_EQ(shotClockLength(2, false, 60, 10, 3), 63);
    EXPECT_FLOAT_EQ(shotClockLength(1, true, 60, 10, 3), 60);
    EXPECT_FLOAT_EQ(shotClockLength(2, true, 60, 10, 3), 60);
}

TEST(ShotClock, ExpiresAfterItsLengthAndWarnsOnce) {
    int warnings = 0;
    EXPECT_NEAR(framesToExpire(70, 1, false, &warnings) / 60.0f, 70, 0.05f);
    EXPECT_EQ(warnings, 1);
    warnings = 0;
    framesToExpire(60, 2, false, &warnings);
    EXPECT_EQ(warnings, 0);  // online the opponent's clock runs silently
    framesToExpire(60, 2, true, &warnings);
    EXPECT_EQ(warnings, 1);
}

TEST(ShotClock, FillNeverGoesBelowZero) {
    ClockStep s = runShotClock(0.001f, 1, 60, true, 1, true);
    EXPECT_EQ(s.fill, 0);
    EXPECT_TRUE(s.expired);
}

TEST(ShotClock, MessagesAreSpacedSixSeconds) {
    EXPECT_FLOAT_EQ(messageDelay(100, 0), 0);
    // The last message at 8 holds the next until 14, so 4 remain at 10.
    EXPECT_FLOAT_EQ(messageDelay(10, 8), 4);
    EXPECT_FLOAT_EQ(messageDelay(10, 3.5f), 0);
}

}  // namespace
}  // namespace pool::game
