#pragma once
// A button handler that hides its own object on every second press (2, 4, 6, ...).

#include "platform/engine/core/Component.h"

namespace pool::game {

class AdMobDisable : public engine::Component {
  public:
    int hitCount = 0;

    void disable();
};

}  // namespace pool::game
