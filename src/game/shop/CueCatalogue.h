#pragma once
// The cues of the shop: each cue's index (also its picture in the match), its three statistics
// and its price. Cue 0 is every new player's cue.

#include <span>

namespace pool::game {

struct CueOffer {
    int index;
    int power;  // lit power marks; scales the strike
    int aim;    // lit aim marks; lengthens the object ball's guide line
    int time;   // lit time marks; extra seconds on the shot clock
    int price;  // coins
};

/// Marks in each statistic row of a shop item.
inline constexpr int kStatisticMarks = 5;

/// Every cue on sale, by index.
std::span<const CueOffer> cueCatalogue();

}  // namespace pool::game
