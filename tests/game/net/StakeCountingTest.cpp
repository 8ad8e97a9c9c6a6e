// The numbers of the stake animation on the match-making screen.
#include "game/screens/StakeCounting.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

struct Count {
    int stake;
    std::string firstStakes, lastStakes, lastPot;
};

// The texts after the 50 steps of the count, as the screen writes them.
Count run(int stake) {
    const int minus = stakeStep(stake);
    long long current = stake, pot = 0;
    Count c{stake, runningStakeText(current, stake), {}, {}};
    for (int i = 0; i < 50; ++i) {
        current -= minus;
        pot += 2LL * minus;
    }
    c.lastStakes = runningStakeText(current, stake);
    c.lastPot = finalPotText(pot, stake);
    return c;
}

TEST(StakeCounting, TheStakesCountIntoThePot) {
    const Count cases[] = {
        {40, "40", "40", "0"},        // below 50 nothing moves
        {125, "125", "25", "200"},    // 2 a step
        {2500, "2.5k", "0.0k", "5k"},  // the pot in the short form at the end
        {50000, "50.0k", "0.0k", "100k"},
        {1500000, "1.5M", "0.0M", "3M"},
        {1075, "1.1k", "0.0k", "2.1k"},  // 2100 is not a whole thousand
    };
    for (const Count& expected : cases) {
        Count got = run(expected.stake);
        EXPECT_EQ(got.firstStakes, expected.firstStakes) << expected.stake;
        EXPECT_EQ(got.lastStakes, expected.lastStakes) << expected.stake;
        EXPECT_EQ(got.lastPot, expected.lastPot) << expected.stake;
    }
}

TEST(StakeCounting, PotTextChangesUnitWithItsOwnSize) {
    EXPECT_EQ(runningPotText(998, 500), "998");
    EXPECT_EQ(runningPotText(1000, 500), "1.0k");
    EXPECT_EQ(runningPotText(999999, 500000), "1000.0k");
    EXPECT_EQ(runningPotText(1000000, 500000), "1.0M");
    EXPECT_EQ(runningPotText(20000, 1000000), "0.0M");
}

}  // namespace
}  // namespace pool::game
