#pragma once
// Quits the application when the Escape key (the back key) goes down.

#include "platform/engine/core/Component.h"

namespace pool::game {

class QuitOnEscapeOrBack : public engine::Component {
  public:
    void update() override;
};

}  // namespace pool::game
