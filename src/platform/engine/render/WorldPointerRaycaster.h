#pragma once
// The world under the pointer: the screen pixel through the main camera, then a hit tester
// (the physics' colliders once a scene provides them; the drawn sprites until then).

#include "platform/engine/input/PointerHitTester.h"
#include "platform/engine/input/PointerRaycaster.h"

#include <memory>

namespace pool::engine {

class Engine;

class WorldPointerRaycaster : public PointerRaycaster {
  public:
    WorldPointerRaycaster(Engine& engine, std::unique_ptr<PointerHitTester> fallback);

    GameObject* objectAt(Vector3 screenPixel) override;
    /// Replaces the hit test (null goes back to the sprites).
    void setHitTester(std::unique_ptr<PointerHitTester> tester) { tester_ = std::move(tester); }

  private:
    Engine* engine_;
    std::unique_ptr<PointerHitTester> fallback_;
    std::unique_ptr<PointerHitTester> tester_;
};

}  // namespace pool::engine
