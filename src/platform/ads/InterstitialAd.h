#pragma once
// One interstitial ad of a unit: load it, ask whether it is loaded, show it; its events are the
// ad network's (loaded, failed to load, opening, closed). A new object for every load, like the
// network's own; the object may go away while a load is in flight (its callbacks then never run).

#include "platform/ads/AdTypes.h"
#include "platform/engine/core/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pool::platform::ads {

class AdNetwork;

class InterstitialAd {
public:
    InterstitialAd(AdNetwork& network, std::string unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;

    /// Loads the ad (an empty request: the network picks it).
    void loadAd();
    bool isLoaded() const { return loaded_ && !shown_; }
    /// Shows it when it is loaded; otherwise nothing. An ad is shown once.
    void show();

private:
    struct Guard {
        InterstitialAd* ad;
    };
    AdNetwork& network_;
    std::string unitId_;
    std::shared_ptr<Guard> guard_;
    LoadedAd ad_;
    engine::Image creative_;
    bool loaded_ = false;
    bool shown_ = false;
};

}  // namespace pool::platform::ads
