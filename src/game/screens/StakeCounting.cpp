/*
 * Picks the unit from the stake rather than from the running amount, so a stake keeps its unit
 * while it counts down; the pot may also move up a unit as it grows.
 */
#include "game/screens/StakeCounting.h"

#include "game/table/StrikeMath.h"

#include <fmt/format.h>

namespace pool::game {

namespace {

std::string oneDecimal(long long amount, double unit, const char* suffix) {
    return fmt::format("{:.1f}{}", static_cast<double>(amount) / unit, suffix);
}

}  // namespace

int stakeStep(int stake) { return stake / 50; }

std::string runningStakeText(long long amount, int stake) {
    // With a stake of 2500, an amount of 400 is written "0.4k".
    if (stake < 1000) return std::to_string(amount);
    if (stake < 1000000) return oneDecimal(amount, 1e3, "k");
    return oneDecimal(amount, 1e6, "M");
}

std::string runningPotText(long long pot, int stake) {
    if (stake < 1000) return pot <= 999 ? std::to_string(pot) : oneDecimal(pot, 1e3, "k");
    if (stake < 1000000) return pot <= 999999 ? oneDecimal(pot, 1e3, "k") : oneDecimal(pot, 1e6, "M");
    return oneDecimal(pot, 1e6, "M");
}

std::string finalPotText(long long pot, int stake) {
    const bool whole = pot < 1000000 ? pot % 1000 == 0 : pot % 1000000 == 0;
    // Zero also divides evenly, so the lower bound keeps it out of the short form.
    if (pot > 999 && whole) return shortCoinText(pot);
    return runningPotText(pot, stake);
}

}  // namespace pool::game
