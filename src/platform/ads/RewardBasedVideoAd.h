#pragma once
// The ad network's rewarded video: one object per network, loaded for a unit, shown full screen,
// with its events (loaded, failed to load, opening, started, rewarded, closed, leaving the
// application). The reward comes only for a video watched to its end.

#include "platform/ads/AdTypes.h"
#include "platform/engine/core/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pool::platform::ads {

class AdNetwork;

class RewardBasedVideoAd {
public:
    explicit RewardBasedVideoAd(AdNetwork& network) : network_(network) {}

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdStarted;
    std::function<void(const AdReward&)> onAdRewarded;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;

    /// Loads a video of the unit (an empty request); a load while one is loaded replaces it.
    void loadAd(const std::string& unitId);
    bool isLoaded() const { return loaded_; }
    /// Shows the loaded video; otherwise nothing.
    void show();
    /// Forgets every handler (their owner is going away).
    void clearHandlers() {
        onAdLoaded = onAdOpening = onAdStarted = onAdClosed = onAdLeavingApplication = {};
        onAdFailedToLoad = {};
        onAdRewarded = {};
    }

private:
    AdNetwork& network_;
    std::shared_ptr<int> load_;  // the load in flight; a newer load drops the older's answer
    LoadedAd ad_;
    engine::Image creative_;
    bool loaded_ = false;
};

}  // namespace pool::platform::ads
