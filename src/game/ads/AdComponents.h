#pragma once
// The long-lived ad object made by the first scene: the ad network's client (added to the engine
// once), InterstitialAdsControllerScript, AdMobObjectController and the house-ad panel.

#include <string>

namespace pool::engine {
class Engine;
class GameObject;
class Scene;
}  // namespace pool::engine

namespace pool::game {

inline constexpr const char* kAdObjectName = "AdMobObject";
/// The house ad panel's close control.
inline constexpr const char* kCloseHouseAdButton = "CloseHouseAdButton";

/// Where the ad network and the house-ads server are.
struct AdAddresses {
    std::string adsUrl = "http://127.0.0.1:8082";
    std::string houseAdsUrl = "http://127.0.0.1:8083";
};

/// Adds the ad network's client to the engine, once (at start-up, before the first scene).
void addAdNetwork(engine::Engine& engine, const AdAddresses& addresses);

/// Makes the ad object in `scene` (it moves to the persistent scene when it wakes) unless one
/// lives already; returns it, or the living one.
engine::GameObject& createAdComponents(engine::Scene& scene, const AdAddresses& addresses);

}  // namespace pool::game
