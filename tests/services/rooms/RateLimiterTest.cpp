/*
 * Drives the limiter with times passed in as plain seconds, so bursts, refills and a clock going
 * back are tested exactly, without sleeping.
 */
#include "services/rooms/RateLimiter.h"

#include <gtest/gtest.h>

using pool::services::rooms::RateLimiter;

TEST(RateLimiter, AllowsABurstThenTheSteadyRate) {
    RateLimiter limiter(8, 8);  // times in sixteenths of a second stay exact
    int allowed = 0;
    for (int i = 0; i < 15; ++i) allowed += limiter.allow(100.0);
    EXPECT_EQ(allowed, 8) << "a full bucket lets one second's worth through at once";
    EXPECT_FALSE(limiter.allow(100.0625)) << "half a token has come back";
    // At 8 tokens a second, 0.125 s brings back one token; this call spends it, so the next at the
    // same time fails.
    EXPECT_TRUE(limiter.allow(100.125));
    EXPECT_FALSE(limiter.allow(100.125));
}

TEST(RateLimiter, RefillsNoFurtherThanTheBurstAndIgnoresTimeGoingBack) {
    RateLimiter limiter(5, 5);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(limiter.allow(0.0));
    int allowed = 0;
    for (int i = 0; i < 10; ++i) allowed += limiter.allow(1000.0);
    EXPECT_EQ(allowed, 5) << "a long silence refills to the burst, not beyond";
    EXPECT_FALSE(limiter.allow(999.0)) << "an earlier time refills nothing";
}
