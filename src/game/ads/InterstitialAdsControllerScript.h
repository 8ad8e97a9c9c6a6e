#pragma once
// The long-lived component that talks to the ad network: it keeps one interstitial and the
// rewarded video loaded, loads a fresh interstitial after one is closed, retries a failed video
// at once, and pays the video's reward.

#include "platform/engine/core/Component.h"

#include <memory>
#include <string>

namespace pool::platform::ads {
class AdNetwork;
class InterstitialAd;
class RewardBasedVideoAd;
}  // namespace pool::platform::ads

namespace pool::game {

class InterstitialAdsControllerScript : public engine::Component {
  public:
    InterstitialAdsControllerScript();
    ~InterstitialAdsControllerScript() override;
    InterstitialAdsControllerScript(const InterstitialAdsControllerScript&) = delete;

    std::unique_ptr<platform::ads::InterstitialAd> interstitial;  // replaced on every load request
    platform::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void RequestInterstitial();
    void RequestRewardBasedVideo();
    /// Shows the interstitial if it is loaded; otherwise nothing.
    void showInterstitial();
    /// Shows the rewarded video if it is loaded; otherwise nothing.
    void ShowRewardedVideoAd();

    /// Whether the interstitial is loaded (the ad controller falls back to it).
    bool interstitialLoaded() const;

  private:
    platform::ads::AdNetwork* network() const;
    void attachVideoHandlers();
    void retryVideo();

    int videoFailures_ = 0;  // failed video loads in a row
};

/// Seconds before the next video load after `failuresBefore` failures in a row: 0 for the
/// first retry, then 1, 2, 4, ... up to 60.
float videoRetryDelay(int failuresBefore);

}  // namespace pool::game
