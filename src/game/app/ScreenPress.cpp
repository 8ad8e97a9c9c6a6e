/*
 * Presses elements by queueing pointer events in the engine's input system, without calling any
 * button directly. closeShownAd joins the pieces: it finds the close control of the ad on top,
 * waits until shownWhole accepts it, and presses it with pressOnScreen.
 */
#include "game/app/ScreenPress.h"

#include "game/ads/AdComponents.h"
#include "game/ads/AdMobObjectController.h"
#include "game/state/GameManager.h"
#include "platform/ads/AdOverlay.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"

#include <cmath>

namespace pool::game {

using namespace engine;

bool pressOnScreen(Engine& engine, const GameObject& element) {
    auto* input = engine.system<InputSystem>();
    if (!input) return false;
    const Rect r = ui::screenRectOf(element, screenOf(engine));
    const Vector3 at{r.x + r.width / 2, r.y + r.height / 2};
    // Down and up are queued together at one point, in this order, so the press has no drag in it.
    input->queue(InputEvent::pointerDown(at));
    input->queue(InputEvent::pointerUp(at));
    return true;
}

bool shownWhole(const GameObject& element) {
    if (!element.activeInHierarchy()) return false;
    // Climbs to the root, since a parent being scaled moves and shrinks its children too. Each
    // scale must be 1 by itself: 0.5 under a parent of 2 is refused.
    for (const Transform* t = &element.transform(); t; t = t->parent()) {
        const Vector3 s = t->localScale();
        if (std::abs(s.x - 1) > 1e-3f || std::abs(s.y - 1) > 1e-3f) return false;
    }
    return true;
}

namespace {

// The close control of whichever full-screen ad covers the game now (the ad network's own, or our
// house ad); `covered` tells whether one does.
GameObject* shownAdCloseControl(Engine& engine, bool& covered) {
    // Stays true when an ad is up but its close control cannot be found, giving null with
    // `covered` set.
    covered = true;
    if (GameObject* object = engine.scenes().persistentScene().find(platform::ads::AdOverlay::kObjectName)) {
        auto* overlay = object->getComponent<platform::ads::AdOverlay>();
        return overlay && overlay->closeButton() ? &overlay->closeButton()->gameObject() : nullptr;
    }
    const AdMobObjectController* house = GameManager::Instance().adsScript;
    if (house && house->loadingPanel && house->loadingPanel->activeInHierarchy()) {
        Transform* close = house->loadingPanel->transform().find(kCloseHouseAdButton);
        return close ? &close->gameObject() : nullptr;
    }
    covered = false;
    return nullptr;
}

}  // namespace

bool closeShownAd(Engine& engine) {
    bool covered = false;
    GameObject* close = shownAdCloseControl(engine, covered);
    if (close && shownWhole(*close)) pressOnScreen(engine, *close);
    // Answers whether an ad is up, not whether it was pressed, so the caller keeps waiting while
    // the control animates in.
    return covered;
}

}  // namespace pool::game
