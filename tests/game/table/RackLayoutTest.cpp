/*
 * Checks which slot of the five-row triangle a ball gets and where that slot lies on the table.
 * Whole racks are drawn first from 500 seeds and then from two constant sources, so the placement
 * rules are tested apart from luck. The index rule and the position formula are then called
 * directly with worked values.
 */
#include "game/table/RackLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace pool::game {
namespace {

RackSlot slotOf(const std::array<RackSlot, 15>& slots, int ball) { return slots[ball - 1]; }

TEST(RackLayout, FixedPlacementsHoldForEveryRandomSource) {
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        engine::Random random(seed);
        auto slots = chooseRackSlots(random);
        EXPECT_EQ(slotOf(slots, 1), (RackSlot{4, 0})) << seed;
        EXPECT_EQ(slotOf(slots, 8), (RackSlot{2, 1})) << seed;
        EXPECT_EQ(slotOf(slots, 9), (RackSlot{4, 3})) << seed;
        EXPECT_EQ(slotOf(slots, 15), (RackSlot{4, 4})) << seed;
        for (int solid = 2; solid <= 7; ++solid) {
            RackSlot s = slotOf(slots, solid);
            EXPECT_FALSE(s == (RackSlot{4, 2}) || s == (RackSlot{4, 3}) || s == (RackSlot{4, 4}) ||
                         s == (RackSlot{2, 1}))
                << "solid " << solid << " seed " << seed;
        }
        // Stays 0, and so fails the range check, if no ball landed there. Solids are barred from
        // this slot and 9 and 15 have their own, which leaves 10 to 14.
        int at42 = 0;
        for (int b = 1; b <= 15; ++b)
            if (slotOf(slots, b) == (RackSlot{4, 2})) at42 = b;
        EXPECT_TRUE(at42 >= 10 && at42 <= 14) << seed;
        std::set<std::pair<int, int>> distinct;
        for (auto s : slots) distinct.insert({s.row, s.column});
        EXPECT_EQ(distinct.size(), 15u);
    }
}

TEST(RackLayout, ExtremeRandomSourcesStillRackEveryBall) {
    // The two ends of the 32-bit range, where a draw scaled to an index would run off the list
    // first.
    for (std::uint32_t value : {0u, 0xffffffffu}) {
        engine::Random random;
        random.setSource([value] { return value; });
        auto slots = chooseRackSlots(random);
        EXPECT_EQ(slotOf(slots, 15), (RackSlot{4, 4}));
        EXPECT_EQ(slotOf(slots, 1), (RackSlot{4, 0}));
    }
}

TEST(RackLayout, PositionsFollowTheRowAndColumnFormula) {
    const engine::Vector3 apex{2.7f, -0.69f, -0.24f};
    const float d = 0.36f;
    // A row moves x by 0.9 d = 0.324, and y is (row / 2 - column) * d: row 4, column 0 gives 2 *
    // 0.36 = 0.72.
    struct Case {
        RackSlot slot;
        engine::Vector3 expected;
    } cases[] = {
        {{0, 0}, apex},
        {{1, 0}, {2.7f + 0.324f, -0.69f + 0.18f, -0.24f}},
        {{1, 1}, {2.7f + 0.324f, -0.69f - 0.18f, -0.24f}},
        {{4, 0}, {2.7f + 1.296f, -0.69f + 0.72f, -0.24f}},
        {{4, 4}, {2.7f + 1.296f, -0.69f - 0.72f, -0.24f}},
        {{2, 1}, {2.7f + 0.648f, -0.69f, -0.24f}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(approximately(rackSlotPosition(c.slot, apex, d), c.expected, 1e-5f))
            << c.slot.row << "," << c.slot.column;
    }
}

TEST(RackLayout, SlotIndexRules) {
    // Passed for balls with a fixed place, so that a draw made for them is reported as a failure.
    auto never = [](int) -> int { ADD_FAILURE() << "no random draw expected"; return 0; };
    EXPECT_EQ(rackSlotIndex(1, 15, never), 12);
    EXPECT_EQ(rackSlotIndex(8, 14, never), 13);
    EXPECT_EQ(rackSlotIndex(9, 13, never), 11);
    int seenLimit = -1;
    rackSlotIndex(3, 12, [&](int limit) { seenLimit = limit; return 0; });
    EXPECT_EQ(seenLimit, 8);
    rackSlotIndex(12, 5, [&](int limit) { seenLimit = limit; return 0; });
    EXPECT_EQ(seenLimit, 4);
    EXPECT_EQ(rackSlotIndex(15, 1, never), 0);
}

}  // namespace
}  // namespace pool::game
