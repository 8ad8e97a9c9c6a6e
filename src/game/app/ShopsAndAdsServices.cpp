/*
 * Adds the social client and the ad network to the engine at the addresses given. A SocialPlatform
 * already present is kept, so one added earlier stays in use.
 */
#include "game/app/ShopsAndAdsServices.h"

#include "game/ads/AdComponents.h"
#include "platform/engine/core/Engine.h"
#include "platform/social/SocialPlatform.h"

namespace pool::game {

void addShopsAndAdsServices(engine::Engine& engine, const ServiceAddresses& services) {
    if (!engine.system<platform::social::SocialPlatform>())
        engine.addSystem<platform::social::SocialPlatform>(engine,
                                                           platform::social::SocialClientConfig{services.socialUrl, 15});
    addAdNetwork(engine, {services.adsUrl, services.houseAdsUrl});
}

}  // namespace pool::game
