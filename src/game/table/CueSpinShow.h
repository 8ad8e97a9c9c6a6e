#pragma once
// The small spin icon: touching it opens the large spin picture, on the shooter's turn before
// the strike.

#include "platform/engine/core/Component.h"

namespace pool::engine {
class Animator;
}

namespace pool::game {

class CueController;

class CueSpinShow : public engine::Component {
public:
    engine::GameObject* bigCueSpin = nullptr;
    engine::GameObject* blackRect = nullptr;
    engine::Animator* anim = nullptr;
    engine::Animator* anim2 = nullptr;
    CueController* cueControllerScript = nullptr;

    void start() override;
    void onPointerDown(const engine::PointerEvent& event) override;
};

}  // namespace pool::game
