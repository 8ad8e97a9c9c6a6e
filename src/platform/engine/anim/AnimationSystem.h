#pragma once
// Advances every awake animator once a frame (step 5 of the frame, before drawing). Add it to
// the engine before the scenes load: engine.addSystem<AnimationSystem>().

#include "platform/engine/core/EngineSystem.h"

#include <vector>

namespace pool::engine {

class Animator;

class AnimationSystem : public EngineSystem {
public:
    void add(Animator& animator);
    void remove(Animator& animator);
    std::size_t count() const;

    void animate(Engine& engine, float deltaTime) override;

private:
    std::vector<Animator*> animators_;  // null where one left during a frame
    bool animating_ = false;
};

}  // namespace pool::engine
