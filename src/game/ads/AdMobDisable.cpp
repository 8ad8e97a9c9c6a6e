/*
 * Counts presses and deactivates its own object whenever the count turns even.
 */
#include "game/ads/AdMobDisable.h"

#include "platform/engine/core/GameObject.h"

namespace pool::game {

void AdMobDisable::disable() {
    ++hitCount;
    if (hitCount % 2 == 0) gameObject().setActive(false);
}

}  // namespace pool::game
