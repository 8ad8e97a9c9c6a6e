#pragma once
// The rules that the chosen table switches on: the higher the stake, the fewer aids and the more
// pockets to call.

#include <cstdint>

namespace pool::game {

/// The three rule switches of one table.
struct RuleSwitches {
    bool showTargetLines = false;  // the object ball's guide lines are drawn
    bool callPocketBlack = false;  // the 8 ball must go into a called pocket
    bool callPocketAll = false;    // every ball must go into a called pocket
};

/// The switches of table `tableNumber`: guide lines below table 7, the 8 called above table 1,
/// every ball called above table 3.
constexpr RuleSwitches ruleSwitchesForTable(std::int32_t tableNumber) {
    return {tableNumber<7, tableNumber> 1, tableNumber > 3};
}

}  // namespace pool::game
