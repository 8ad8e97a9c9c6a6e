/*
 * Tells whether a resting ball lies in a pocket's mouth, and which pocket should take it. The test
 * uses the ball's centre, so a ball merely touching a cushion does not count.
 */
#include "game/rules/PocketMouth.h"

#include "game/scenes/GameSceneLayout.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"

#include <string>

namespace pool::game {

using namespace engine;

bool pastCushionFace(Vector3 centre) {
    return centre.x < layout::kCushionLeft || centre.x > layout::kCushionRight || centre.y < layout::kCushionBottom ||
           centre.y > layout::kCushionTop;
}

Collider* nearestPocketTrigger(const Scene& scene, Vector3 at) {
    Collider* nearest = nullptr;
    float best = 0;
    for (int k = 1; k <= 6; ++k) {
        GameObject* pocket = scene.find("Pot" + std::to_string(k));
        auto* trigger = pocket ? pocket->getComponent<Collider>() : nullptr;
        if (!trigger) continue;
        const float d = Vector3::distance(pocket->transform().position(), at);
        // The first pocket found is taken whatever `best` holds; on equal distances the lower
        // number stays.
        if (!nearest || d < best) nearest = trigger, best = d;
    }
    return nearest;
}

}  // namespace pool::game
