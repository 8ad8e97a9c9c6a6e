#pragma once
// The cues of the shop: each cue's index (also its picture in the match), its three statistics
// and its price. Cue 0 is every new player's cue.

#include "protocol/backend/EconomyProtocol.h"

#include <span>

namespace pool::game {

/// A cue of the shop; the back-end charges the same prices (they are its own).
using CueOffer = protocol::economy::CueOffer;

/// Marks in each statistic row of a shop item.
inline constexpr int kStatisticMarks = 5;

/// Every cue on sale, by index.
std::span<const CueOffer> cueCatalogue();

}  // namespace pool::game
