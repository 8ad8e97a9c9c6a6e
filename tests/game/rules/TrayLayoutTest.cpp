#include "game/rules/TrayLayout.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

TEST(TrayLayout, RowsOpenFromTheCentreGap) {
    struct Case {
        bool ownSolid, stripes;
        int counter;
        float x;
    } cases[] = {
        {true, false, 0, -5.3f},  {true, false, 6, -2.3f},  // own solids: left, ending at the gap
        {true, true, 0, 2.3f},    {true, true, 6, 5.3f},    // stripes: right, starting at the gap
        {false, false, 0, 5.3f},  {false, false, 6, 2.3f},  // solids on the right
        {false, true, 0, -2.3f},  {false, true, 6, -5.3f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(trayIconX(c.ownSolid, c.stripes, 0, 2.3f, c.counter), c.x, 1e-5f)
            << c.ownSolid << c.stripes << c.counter;
}

TEST(TrayLayout, ClosingRanksMovesTowardsTheCentre) {
    EXPECT_FLOAT_EQ(trayCloseRanksStep(true, 3), 0.5f);
    EXPECT_FLOAT_EQ(trayCloseRanksStep(true, 11), -0.5f);
    EXPECT_FLOAT_EQ(trayCloseRanksStep(false, 3), -0.5f);
    EXPECT_FLOAT_EQ(trayCloseRanksStep(false, 11), 0.5f);
}

}  // namespace
}  // namespace pool::game
