#pragma once
// Keeps the ball-in-hand marker upright while its parent turns.

#include "platform/engine/core/Component.h"

namespace pool::game {

class lockHandRotation : public engine::Component {
public:
    void update() override;
};

}  // namespace pool::game
