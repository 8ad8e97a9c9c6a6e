/*
 * Runs lists of quoted indexes through quotedIndexListContains and, for each index from 0 to 15,
 * compares the answer with the indexes the case says are owned.
 */
#include "game/state/QuotedIndexList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using pool::game::quotedIndexListContains;

struct ListCase {
    std::string list;
    std::vector<int> owned;  // every other index of 0..15 must not be owned
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << '"' << c.list << '"';
}

class QuotedIndexListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(QuotedIndexListTest, OwnsExactlyTheQuotedIndexes) {
    const ListCase& c = GetParam();
    for (int index = 0; index < 16; ++index) {
        const bool expected = std::find(c.owned.begin(), c.owned.end(), index) != c.owned.end();
        EXPECT_EQ(quotedIndexListContains(c.list, index), expected) << '"' << c.list << "\" index " << index;
    }
}

// An index counts only with a quote on both sides: '12' owns 12 but not 1 or 2, and 2;4;'1 owns
// nothing because its last quote is not closed.
INSTANTIATE_TEST_SUITE_P(Lists, QuotedIndexListTest,
                         ::testing::Values(ListCase{"", {}}, ListCase{"'0'", {0}},
                                           ListCase{";'2';'4'", {2, 4}}, ListCase{"'12'", {12}},
                                           ListCase{"'0';'3';'10'", {0, 3, 10}}, ListCase{"2;4;'1", {}},
                                           ListCase{"''", {}}));

// The sign is part of the text between the quotes.
TEST(QuotedIndexList, NegativeIndexNeedsItsSign) {
    EXPECT_FALSE(quotedIndexListContains("'1'", -1));
    EXPECT_TRUE(quotedIndexListContains("'-1'", -1));
}
