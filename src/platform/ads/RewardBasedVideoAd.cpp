/*
 * Loads and shows rewarded videos one after another through a single reusable object, passing the
 * network's events to whichever handlers are set when they fire.
 */
#include "platform/ads/RewardBasedVideoAd.h"

#include "platform/ads/AdNetwork.h"

namespace pool::platform::ads {

void RewardBasedVideoAd::loadAd(const std::string& unitId) {
    loaded_ = false;
    // load_ is the only strong owner of this token, so replacing it expires the older load's weak
    // pointer: after loads A and B, a late answer to A is dropped and only B's fills ad_.
    auto load = std::make_shared<int>(0);
    load_ = load;
    std::weak_ptr<int> current = load;
    network_.load(
        AdFormat::Rewarded, unitId,
        [this, current](const LoadedAd& ad, const engine::Image& creative) {
            if (current.expired()) return;
            ad_ = ad;
            creative_ = creative;
            loaded_ = true;
            if (onAdLoaded) onAdLoaded();
        },
        [this, current](const std::string& message) {
            if (current.expired()) return;
            if (onAdFailedToLoad) onAdFailedToLoad(message);
        });
}

void RewardBasedVideoAd::show() {
    if (!loaded_) return;
    // One opening event yields both onAdOpening and onAdStarted, in that order.
    AdShowing showing{[this] {
                          if (onAdOpening) onAdOpening();
                          if (onAdStarted) onAdStarted();
                      },
                      [this](const AdReward& reward) {
                          if (onAdRewarded) onAdRewarded(reward);
                      },
                      [this] {
                          if (onAdClosed) onAdClosed();
                      }};
    // A refused showing keeps the video loaded for another try.
    if (network_.show(ad_, creative_, std::move(showing))) loaded_ = false;
}

}  // namespace pool::platform::ads
