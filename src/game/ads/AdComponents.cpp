/*
 * Assembles the ad object and registers the ad network with the engine. The object carries the
 * interstitial script, the controller and a canvas with the house-ad panel. Control runs both ways
 * between panel and controller: the buttons call the controller, and the controller holds pointers
 * to the panel and picture so that it can fill, show and hide them.
 */
#include "game/ads/AdComponents.h"

#include "game/ads/AdMobObjectController.h"
#include "game/ads/InterstitialAdsControllerScript.h"
#include "game/state/GameManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UiBuild.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr int kHouseAdOrder = 1500;  // over the game's screens, under the network's own ads
const Color kGold = Color::fromBytes(250, 204, 21);

// The button callbacks keep a reference to the controller, so it must live as long as the panel;
// here both belong to the same object.
void buildHouseAdPanel(GameObject& root, AdMobObjectController& controller) {
    root.addComponent<ui::Canvas>().sortingOrder = kHouseAdOrder;
    auto& panel = ui::addPanel(root.transform(), "HouseAdPanel", {}, Color(0, 0, 0, 1));
    panel.getComponent<ui::RectTransform>()->stretch();
    auto& view = ui::addPanel(panel.transform(), "AdView", {}, Color::white());
    view.getComponent<ui::RectTransform>()->stretch();
    // The picture is stretched over the whole panel and is only there to be seen, so it takes no
    // pointer hits.
    view.raycastTarget = false;
    ui::addButton(panel.transform(), kCloseHouseAdButton, {{1, 1}, {1, 1}, {-24, -24}, {96, 96}}, Color(0, 0, 0, 0.55f),
                  "\u2715", 52, Color::white(), [&controller] { controller.closeAd(); });
    ui::addButton(panel.transform(), "OpenStoreButton", {{0.5f, 0}, {0.5f, 0}, {0, 40}, {420, 110}}, kGold, "Get it now",
                  44, Color::fromBytes(20, 20, 20), [&controller] { controller.openAppStore(); });
    controller.adView = &view.gameObject();
    controller.loadingPanel = &panel.gameObject();
    // Hidden until the controller's showHouseAd activates it.
    panel.gameObject().setActive(false);
}

}  // namespace

void addAdNetwork(Engine& engine, const AdAddresses& addresses) {
    // A repeated call changes nothing: the addresses given first stay in use.
    if (!engine.system<platform::ads::AdNetwork>())
        engine.addSystem<platform::ads::AdNetwork>(engine, platform::ads::AdNetworkConfig{addresses.adsUrl, 15});
}

GameObject& createAdComponents(Scene& scene, const AdAddresses& addresses) {
    // The controller registers itself here on waking and withdraws when destroyed, so a later
    // scene gets the living object back and its own addresses are ignored.
    if (AdMobObjectController* living = GameManager::Instance().adsScript) return living->gameObject();
    GameObject& object = scene.createObject(kAdObjectName);
    object.addComponent<InterstitialAdsControllerScript>();
    auto& controller = object.addComponent<AdMobObjectController>();
    controller.admobAdsObject = &object;
    controller.houseAdsServer = addresses.houseAdsUrl;
    controller.APIUrl = addresses.houseAdsUrl + "/ServerPlay/default.php?";
    buildHouseAdPanel(object, controller);
    return object;
}

}  // namespace pool::game
