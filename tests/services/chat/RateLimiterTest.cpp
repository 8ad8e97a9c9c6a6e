/*
 * Checks the token bucket that limits frames, passing it made-up times so that nothing sleeps.
 */
#include "services/chat/RateLimiter.h"

#include <gtest/gtest.h>

using pool::services::chat::RateLimiter;
using namespace std::chrono_literals;

TEST(RateLimiter, AllowsTheBurstThenRefillsAtTheRate) {
    auto start = RateLimiter::Clock::time_point{} + 1h;
    RateLimiter limiter(10.0, 3.0, start);
    EXPECT_TRUE(limiter.take(start));
    EXPECT_TRUE(limiter.take(start));
    EXPECT_TRUE(limiter.take(start));
    EXPECT_FALSE(limiter.take(start)) << "the burst is spent";
    // At 10 tokens a second, 50 ms is worth 0.5. The refused call must keep that half: with the
    // next 50 ms it makes the whole token taken at 100 ms.
    EXPECT_FALSE(limiter.take(start + 50ms)) << "half a token is not a token";
    EXPECT_TRUE(limiter.take(start + 100ms));
    EXPECT_FALSE(limiter.take(start + 100ms));
    EXPECT_TRUE(limiter.take(start + 10s));
    EXPECT_TRUE(limiter.take(start + 10s));
    EXPECT_TRUE(limiter.take(start + 10s));
    EXPECT_FALSE(limiter.take(start + 10s)) << "refilling stops at the burst";
}

TEST(RateLimiter, ATimeGoingBackwardsTakesNothingBack) {
    auto start = RateLimiter::Clock::time_point{} + 1h;
    RateLimiter limiter(1.0, 1.0, start);
    EXPECT_TRUE(limiter.take(start));
    // Five seconds back must not count as minus five tokens, or the take one second after the
    // start would fail.
    EXPECT_FALSE(limiter.take(start - 5s));
    EXPECT_TRUE(limiter.take(start + 1s));
}
