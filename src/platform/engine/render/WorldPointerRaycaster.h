#pragma once
// The world under the pointer: the screen pixel through the main camera, then a hit tester
// (the physics' colliders when one is set, then the drawn sprites).

#include "platform/engine/input/PointerHitTester.h"
#include "platform/engine/input/PointerRaycaster.h"

#include <memory>

namespace pool::engine {

class Engine;

class WorldPointerRaycaster : public PointerRaycaster {
  public:
    WorldPointerRaycaster(Engine& engine, std::unique_ptr<PointerHitTester> fallback);

    GameObject* objectAt(Vector3 screenPixel) override;
    /// The hit test tried before the sprites (null: the sprites alone).
    void setHitTester(std::unique_ptr<PointerHitTester> tester) { tester_ = std::move(tester); }

  private:
    Engine* engine_;
    std::unique_ptr<PointerHitTester> fallback_;
    std::unique_ptr<PointerHitTester> tester_;
};

}  // namespace pool::engine
