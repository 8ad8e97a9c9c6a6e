/*
 * Fetches the house ad's schedule and picture after start, then settles at each ShowAd() call
 * whether that picture or the ad network's interstitial appears. awake() registers the controller
 * in GameManager, where the interstitial component finds it to set loadedAdmob; until then
 * ShowAd() does nothing. The fetch routine fills adsShowed, storeAppID and www_image, and when it
 * stops early the interstitial remains the fallback. While the house ad is up, isVisible lets the
 * back key close it.
 */
#include "game/ads/AdMobObjectController.h"

#include "game/ads/AdMobObjectSingleton.h"
#include "game/ads/HouseAdsExchange.h"
#include "game/ads/InterstitialAdsControllerScript.h"
#include "game/state/GameManager.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/web/WebClient.h"

#include <algorithm>

namespace pool::game {

namespace {

constexpr float kFetchDelaySeconds = 2;
constexpr float kButtonsDelaySeconds = 2;
constexpr int kUnusableSide = 8;  // a picture of this width or height stands for "no ad"

void setFullScreen(engine::Engine& engine, bool on) {
    if (auto* app = engine.system<engine::Application>()) app->setFullScreen(on);
}

bool fullScreen(const engine::Engine& engine) {
    auto* app = engine.system<engine::Application>();
    return app && app->fullScreen();
}

}  // namespace

void AdMobObjectController::awake() {
    // The scene may set admobAdsObject after the component woke: its own object is the default.
    engine().scenes().dontDestroyOnLoad(admobAdsObject ? *admobAdsObject : gameObject());
    GameManager::Instance().adsScript = this;
}

void AdMobObjectController::start() {
    // With the fetch skipped, www_image stays null and ShowAd() goes to the interstitial at every
    // attempt.
    if (AdMobObjectSingleton::Instance().houseAdDisplayed) return;
    startRoutine(fetchHouseAd());
}

void AdMobObjectController::onDestroy() {
    if (www_image) www_image->cancel();
    GameManager& gm = GameManager::Instance();
    // A newer controller may already have registered itself in awake(); clearing the pointer
    // without this test would drop that one.
    if (gm.adsScript == this) gm.adsScript = nullptr;
}

// A square window counts as landscape: 1920x1080 and 800x800 give LandscapeLeft, 1080x1920 gives
// Portrait. A side of zero or less gives Other, for which no picture is requested.
ScreenOrientation AdMobObjectController::orientation() const {
    engine::Screen screen = engine::screenOf(engine());
    if (screen.width <= 0 || screen.height <= 0) return ScreenOrientation::Other;
    return screen.width >= screen.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

engine::Routine AdMobObjectController::fetchHouseAd() {
    co_await engine::WaitForSeconds(kFetchDelaySeconds);
    auto* web = engine().system<engine::WebClient>();
    if (!web) co_return;
    engine::DownloadHandle request = web->downloadText(houseAdsQuery(APIUrl, AndroidCallerID));
    co_await request->wait();
    if (!request->succeeded()) {
        log::info("ads: the house-ads server failed: {}", request->error().message);
        co_return;
    }
    auto payload = parseHouseAdsAnswer(request->text());
    if (!payload) {
        log::info("ads: the house-ads answer was refused (no marker, or unreadable)");
        co_return;
    }
    frames = payload->frames;
    adsShowed = payload->adsShowed;
    storeAppID = payload->storeAppID;
    auto url = houseAdPictureUrl(houseAdsServer, orientation(), storeAppID);
    if (!url) co_return;
    // Kept in the member before the wait, so that onDestroy() can cancel a running download and
    // housePictureUsable() can test it at any time.
    www_image = web->downloadImage(*url);
    co_await www_image->wait();
    if (!www_image->succeeded()) log::info("ads: the house-ad picture failed: {}", www_image->error().message);
}

bool AdMobObjectController::housePictureUsable() const {
    if (!www_image || !www_image->succeeded()) return false;
    const engine::Image& picture = www_image->image();
    return picture.width() != kUnusableSide && picture.height() != kUnusableSide && picture.width() > 0;
}

void AdMobObjectController::ShowAd() {
    if (!loadedAdmob) return;
    ++showAttempts;
    // The count includes this call and starts once loadedAdmob is set. With adsShowed {2, 5}, the
    // second and fifth counted calls want the house ad; if its picture is not usable then, that
    // attempt goes to the interstitial and is not made up later.
    bool scheduled = std::find(adsShowed.begin(), adsShowed.end(), showAttempts) != adsShowed.end();
    if (scheduled && housePictureUsable()) return showHouseAd();
    if (InterstitialAdsControllerScript* ads = GameManager::Instance().interstitialAds) ads->showInterstitial();
}

void AdMobObjectController::showHouseAd() {
    if (adView) {
        if (auto* image = adView->getComponent<engine::ui::Image>()) {
            image->sprite = engine::Sprite::of(engine::Texture::fromImage(www_image->image()));
            image->sprite.pivot = {0.5f, 0.5f};
            image->preserveAspect = true;
        }
    }
    if (loadingPanel) loadingPanel->setActive(true);
    AdMobObjectSingleton::Instance().houseAdDisplayed = true;
    invoke(&AdMobObjectController::enableButtons, kButtonsDelaySeconds);
    // Read before the window leaves full screen; the other way round it would record false, and
    // closing the ad would not restore the player's mode.
    wasFullScreen_ = fullScreen(engine());
    setFullScreen(engine(), false);
    isVisible = true;
}

void AdMobObjectController::openAppStore() {
    if (!canPushButtons) return;
    log::info("Open store!!");
    auto address = storeWebAddress("market://details?id=" + storeAppID);
    if (!address) return log::warn("ads: the house ad's store id is not one; no store page opens");
    if (auto* web = engine().system<engine::WebClient>()) web->openUrl(*address);
}

void AdMobObjectController::hidePanel() {
    if (loadingPanel) loadingPanel->setActive(false);
    if (wasFullScreen_) setFullScreen(engine(), true);
    isVisible = false;
}

void AdMobObjectController::closeAd() {
    if (canPushButtons) hidePanel();
}

void AdMobObjectController::enableButtons() { canPushButtons = true; }

void AdMobObjectController::update() {
    auto* input = engine().system<engine::InputSystem>();
    // Without the isVisible test, a back key press after the ad has closed would force full screen
    // again, since wasFullScreen_ keeps its value.
    if (input && input->input().backKeyWentDown() && isVisible) hidePanel();
}

void AdMobObjectController::destroy() {
    // Unlike awake(), this does not fall back to the component's own object: with admobAdsObject
    // unset, nothing is destroyed.
    if (admobAdsObject && !admobAdsObject->isDestroyed()) admobAdsObject->scene().destroy(*admobAdsObject);
}

}  // namespace pool::game
