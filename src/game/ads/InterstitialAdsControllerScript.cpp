/*
 * Requests an interstitial and a rewarded video from the ad network and shows them on demand.
 * start() initializes the network and asks for both; from there the handlers drive the cycle, as
 * closing an ad requests the next and a failed video load is tried again after a growing delay. A
 * finished interstitial load also sets the ad controller's loadedAdmob, which opens its ShowAd().
 * Without an ad network nothing is requested and the show methods do nothing.
 */
#include "game/ads/InterstitialAdsControllerScript.h"

#include "game/ads/AdMobObjectController.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <algorithm>

namespace pool::game {

// Defined here, where InterstitialAd is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
InterstitialAdsControllerScript::InterstitialAdsControllerScript() = default;
InterstitialAdsControllerScript::~InterstitialAdsControllerScript() = default;

platform::ads::AdNetwork* InterstitialAdsControllerScript::network() const {
    return engine().system<platform::ads::AdNetwork>();
}

void InterstitialAdsControllerScript::awake() {
    engine().scenes().dontDestroyOnLoad(gameObject());
    GameManager::Instance().interstitialAds = this;
}

void InterstitialAdsControllerScript::start() {
    auto* ads = network();
    if (!ads) return log::warn("ads: no ad network in this run; no interstitial or video will show");
    ads->initialize(StaticStrings::adMobAppID());
    RequestInterstitial();
    rewardBasedVideo = &ads->rewardBasedVideo();
    // Handlers go on before the first load request, so that its result, loaded or failed, cannot
    // arrive unheard.
    attachVideoHandlers();
    RequestRewardBasedVideo();
}

void InterstitialAdsControllerScript::onDestroy() {
    GameManager& gm = GameManager::Instance();
    if (gm.interstitialAds == this) gm.interstitialAds = nullptr;
    // The video object comes from the network and is not owned here, while its handlers capture
    // this component; left attached, they could call into a destroyed object.
    if (rewardBasedVideo) rewardBasedVideo->clearHandlers();
}

void InterstitialAdsControllerScript::RequestInterstitial() {
    auto* ads = network();
    if (!ads) return;
    interstitial = std::make_unique<platform::ads::InterstitialAd>(*ads, StaticStrings::adMobAndroidID());
    interstitial->onAdLoaded = [] {
        if (AdMobObjectController* controller = GameManager::Instance().adsScript) controller->loadedAdmob = true;
    };
    interstitial->onAdFailedToLoad = [](const std::string& message) {
        log::info("Interstitial Failed to load: {}", message);
    };
    interstitial->onAdOpening = [] { log::debug("ads: interstitial opened"); };
    interstitial->onAdClosed = [this] { RequestInterstitial(); };
    interstitial->loadAd();
}

void InterstitialAdsControllerScript::attachVideoHandlers() {
    auto& video = *rewardBasedVideo;
    video.onAdLoaded = [this] {
        log::debug("ads: rewarded video loaded");
        videoFailures_ = 0;
    };
    video.onAdFailedToLoad = [this](const std::string& message) {
        log::info("HandleRewardBasedVideoFailedToLoad event received with message: {}", message);
        retryVideo();
    };
    video.onAdOpening = [] { log::debug("ads: rewarded video opening"); };
    video.onAdStarted = [] { log::debug("ads: rewarded video started"); };
    video.onAdRewarded = [](const platform::ads::AdReward& reward) {
        log::debug("ads: rewarded {} {}", reward.amount, reward.type);
        // The ad network confirmed the view to the back-end, which paid it: show its balance.
        if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->refreshBalance();
    };
    video.onAdClosed = [this] { RequestRewardBasedVideo(); };
    video.onAdLeavingApplication = [] { log::debug("ads: rewarded video left the application"); };
}

// The first retry goes at once; later ones wait longer each time, so a network that keeps
// failing is not asked again and again without a pause.
void InterstitialAdsControllerScript::retryVideo() {
    // The count before the increment is passed: the first failure gives 0 and an immediate
    // request, the second waits 1 second, the third 2. A successful load resets the count.
    float delay = videoRetryDelay(videoFailures_++);
    if (delay <= 0) return RequestRewardBasedVideo();
    invoke(&InterstitialAdsControllerScript::RequestRewardBasedVideo, delay);
}

float videoRetryDelay(int failuresBefore) {
    if (failuresBefore <= 0) return 0;
    // Capping the exponent at 6 keeps the shift in range however long the failures last. Six
    // earlier failures shift by 5 and give 32 seconds; seven give 64, cut to 60, as does any
    // higher count.
    return std::min(60.0f, static_cast<float>(1 << std::min(failuresBefore - 1, 6)));
}

void InterstitialAdsControllerScript::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->loadAd(StaticStrings::adMobRewardedVideoID());
}

bool InterstitialAdsControllerScript::interstitialLoaded() const { return interstitial && interstitial->isLoaded(); }

void InterstitialAdsControllerScript::showInterstitial() {
    // Closing an ad does not clear loadedAdmob, so a call can come while the replacement is still
    // loading; this test covers that gap.
    if (interstitialLoaded()) interstitial->show();
}

void InterstitialAdsControllerScript::ShowRewardedVideoAd() {
    if (!rewardBasedVideo || !rewardBasedVideo->isLoaded()) return;
    // The network pays the back-end's account of this player once the view completes.
    PlayFabManager* pm = GameManager::Instance().playfabManager;
    if (auto* ads = network()) ads->setRewardUser(pm ? pm->PlayFabId : "");
    rewardBasedVideo->show();
}

}  // namespace pool::game
