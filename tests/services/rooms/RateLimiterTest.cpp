#include "services/rooms/RateLimiter.h"

#include <gtest/gtest.h>

#include <vector>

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

namespace {

// A client's frames: `count` of them, `perSecond` apart, from `start`.
std::vector<double> steady(double start, double perSecond, int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(start + i / perSecond);
    return times;
}

std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first frame the bucket refuses, or -1 when it lets every one through.
int firstRefused(RateLimiter& limiter, const std::vector<double>& times) {
    for (std::size_t i = 0; i < times.size(); ++i)
        if (!limiter.allow(times[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace

// The service's defaults (240 a second sustained, a burst of 2400) against what clients send.
TEST(RateLimiter, AStalledGamesBurstPassesAndAFloodIsRefused) {
    constexpr double kRate = 240, kBurst = 2400;
    constexpr int kGameHz = 60;
    const std::vector<double> minuteOfPlay = steady(0, kGameHz, 60 * kGameHz);
    // 30 s of play, a 30 s stall whose frames then leave at once, then play goes on.
    const std::vector<double> stalled =
        joined(joined(steady(0, kGameHz, 30 * kGameHz), std::vector<double>(30 * kGameHz, 60.0)),
               steady(60.001, kGameHz, 30 * kGameHz));
    struct Case {
        const char* name;
        std::vector<double> times;
        int refusedFrom, refusedTo;  // the first refusal falls in [from, to]; -1 -1: none
    };
    const Case cases[] = {
        {"a game playing at 60 frames a second", minuteOfPlay, -1, -1},
        {"a game whose 30 s stall arrives in one burst", stalled, -1, -1},
        {"two stalls of 30 s a minute apart", joined(stalled, std::vector<double>(30 * kGameHz, 150.0)), -1, -1},
        {"a flood of 10000 frames a second", steady(0, 10000, 20000), 2400, 2500},
        {"a steady 300 frames a second, past the sustained rate", steady(0, 300, 300 * 60), 11900, 12100},
        {"a burst larger than the allowance", std::vector<double>(2401, 5.0), 2400, 2400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RateLimiter limiter(kRate, kBurst);
        const int refused = firstRefused(limiter, c.times);
        if (c.refusedFrom < 0) {
            EXPECT_EQ(refused, -1);
        } else {
            EXPECT_GE(refused, c.refusedFrom);
            EXPECT_LE(refused, c.refusedTo);
        }
    }
}
