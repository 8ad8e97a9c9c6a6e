#include "WorldPointerRaycaster.h"

#include "Camera.h"

namespace pool::engine {

WorldPointerRaycaster::WorldPointerRaycaster(Engine& engine, std::unique_ptr<PointerHitTester> fallback)
    : engine_(&engine), fallback_(std::move(fallback)) {}

GameObject* WorldPointerRaycaster::objectAt(Vector3 screenPixel) {
    Camera* camera = Camera::main(*engine_);
    if (!camera) return nullptr;
    Vector3 world = camera->screenToWorldPoint(screenPixel);
    // Colliders first; a drawn sprite with no collider can still be pressed.
    if (tester_)
        if (GameObject* hit = tester_->objectAt(world)) return hit;
    return fallback_ ? fallback_->objectAt(world) : nullptr;
}

}  // namespace pool::engine
