#pragma once
// The dark rectangle behind the spin picture: its collider is on only while the selector shows.

#include "platform/engine/core/Component.h"

namespace pool::engine {
class BoxCollider;
}

namespace pool::game {

class CueSpinBackgroundController : public engine::Component {
public:
    engine::BoxCollider* coll = nullptr;

    void awake() override;
    /// Animation event of the opening: the rectangle takes touches.
    void enableCollider();
    /// Animation event of the closing: it no longer does.
    void disableCollider();
};

}  // namespace pool::game
