#include "WorldPointerRaycaster.h"

#include "Camera.h"

namespace pool::engine {

WorldPointerRaycaster::WorldPointerRaycaster(Engine& engine, std::unique_ptr<PointerHitTester> fallback)
    : engine_(&engine), fallback_(std::move(fallback)) {}

GameObject* WorldPointerRaycaster::objectAt(Vector3 screenPixel) {
    Camera* camera = Camera::main(*engine_);
    if (!camera) return nullptr;
    PointerHitTester* tester = tester_ ? tester_.get() : fallback_.get();
    return tester ? tester->objectAt(camera->screenToWorldPoint(screenPixel)) : nullptr;
}

}  // namespace pool::engine
