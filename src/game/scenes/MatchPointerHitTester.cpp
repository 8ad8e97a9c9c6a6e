/*
 * Finds the match object under a world point by testing only objects that count as pointer
 * targets, so other pictures drawn on top are ignored. The candidates are cached until the
 * engine's component list version changes, and draw order decides between those that overlap.
 * MatchPointerTargets hands the tester to the world pointer on start and takes it out on destroy.
 */
#include "game/scenes/MatchPointerHitTester.h"

#include "game/table/CueController.h"
#include "game/table/CueSpinBackgroundController.h"
#include "game/table/CueSpinShow.h"
#include "game/table/ShotPowerScript.h"
#include "game/table/SpinController.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Renderer.h"

#include <tuple>

namespace pool::game {

using namespace engine;

bool isMatchPointerTarget(const GameObject& o) {
    return o.getComponent<CueController>() || o.getComponent<ShotPowerScript>() || o.getComponent<SpinController>() ||
           o.getComponent<CueSpinShow>() || o.getComponent<CueSpinBackgroundController>() || o.tag() == "callPocket";
}

GameObject* MatchPointerHitTester::objectAt(Vector3 p) {
    auto* render = engine_->system<RenderSystem>();
    GameObject* best = nullptr;
    std::tuple<int, int, float> bestKey{};
    for (GameObject* object : targets()) {
        // The cached list is gathered without regard to active state, so that has to be checked on
        // each query.
        if (!object->activeInHierarchy() || object->isDestroyed()) continue;
        for (Renderer* r : object->getComponents<Renderer>()) {
            if (!r->enabled() || !r->covers(p)) continue;
            const int layer = render ? render->sortingLayers().indexOf(r->sortingLayerName) : 0;
            // Compared from left to right, with depth negated so that the smaller one wins: in one
            // layer, order 5 at depth 9 beats order 4 at depth 1.
            std::tuple<int, int, float> key{layer, r->sortingOrder, -r->depth()};
            // On equal keys the strict comparison keeps the object found first.
            if (!best || key > bestKey) {
                best = object;
                bestKey = key;
            }
        }
    }
    return best;
}

const std::vector<GameObject*>& MatchPointerHitTester::targets() {
    const std::uint64_t version = engine_->componentListsVersion();
    // The version starts empty and equals no number, so the first call always gathers.
    if (targetsVersion_ == version) return targets_;
    targets_.clear();
    for (const auto& object : engine_->scenes().activeScene().objects())
        if (isMatchPointerTarget(*object)) targets_.push_back(object.get());
    targetsVersion_ = version;
    return targets_;
}

void MatchPointerTargets::start() {
    if (auto* render = engine().system<RenderSystem>())
        render->worldPointer().setHitTester(std::make_unique<MatchPointerHitTester>(engine()));
}

void MatchPointerTargets::onDestroy() {
    if (auto* render = engine().system<RenderSystem>()) render->worldPointer().setHitTester(nullptr);
}

}  // namespace pool::game
