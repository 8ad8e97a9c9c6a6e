#pragma once
// The numbers of the match-making screen's stake animation: the two stakes count down into the pot
// in 50 steps, written in a running form chosen by the stake's size.

#include <string>

namespace pool::game {

/// Coins moved from each stake per step (the stake divided by 50, integer division).
int stakeStep(int stake);
/// A stake's text while it counts down: plain below 1000, then "k" or "M" with one decimal.
std::string runningStakeText(long long amount, int stake);
/// The pot's text while it grows; its unit depends on the stake and on the pot's own size.
std::string runningPotText(long long pot, int stake);
/// The pot's last text: the short form when it is a whole number of thousands (or millions), else
/// its running form.
std::string finalPotText(long long pot, int stake);

}  // namespace pool::game
