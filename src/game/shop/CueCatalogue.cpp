/*
 * Passes on the economy protocol's cue table as a view.
 */
#include "game/shop/CueCatalogue.h"

namespace pool::game {

std::span<const CueOffer> cueCatalogue() { return protocol::economy::kCues; }

}  // namespace pool::game
