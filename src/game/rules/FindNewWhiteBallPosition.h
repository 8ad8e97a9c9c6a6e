#pragma once
// A probe of the cue ball's size that walks left from the centre spot until it overlaps no ball,
// then puts the cue ball there. The match uses getNewWhiteBallPosition; this stays for bindings.

#include "platform/engine/core/Component.h"

namespace pool::game {

class FindNewWhiteBallPosition : public engine::Component {
public:
    engine::GameObject* ballHand = nullptr;
    bool triggerCollides = true;
    bool findNew = false;
    engine::Vector3 newPos;

    /// Starts a search from the centre spot.
    void findNewPosition();
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

}  // namespace pool::game
