/*
 * Forwards requests for ads to the components registered in GameManager, looking the pointer up on
 * each call because it can be null; a missing component costs only a debug line.
 */
#include "game/ads/ShowAd.h"

#include "game/ads/AdMobObjectController.h"
#include "game/ads/InterstitialAdsControllerScript.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

void showFullScreenAd() {
    if (AdMobObjectController* ads = GameManager::Instance().adsScript) return ads->ShowAd();
    log::debug("ads: no ad controller; no full-screen ad");
}

void showRewardedVideo() {
    if (InterstitialAdsControllerScript* ads = GameManager::Instance().interstitialAds) return ads->ShowRewardedVideoAd();
    log::debug("ads: no ad component; no rewarded video");
}

}  // namespace pool::game
