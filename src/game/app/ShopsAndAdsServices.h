#pragma once
// The clients of the social network's invitations and shares and of the ad network, added to the
// engine at start-up so that they outlive every scene.

#include "game/social/ServiceAddresses.h"

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// Adds the social platform (invitations, shares, friends graph) and the ad network's client.
void addShopsAndAdsServices(engine::Engine& engine, const ServiceAddresses& services);

}  // namespace pool::game
