#pragma once
// The pointer's world hit test until the physics provides one: the top-most drawn renderer
// (sprite or ball) whose shape covers the point.

#include "platform/engine/input/PointerHitTester.h"

namespace pool::engine {

class Engine;
class SortingLayers;

class SpriteHitTester : public PointerHitTester {
  public:
    SpriteHitTester(Engine& engine, const SortingLayers& layers) : engine_(&engine), layers_(&layers) {}
    GameObject* objectAt(Vector3 worldPoint) override;

  private:
    Engine* engine_;
    const SortingLayers* layers_;
};

}  // namespace pool::engine
