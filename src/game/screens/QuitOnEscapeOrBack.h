#pragma once
// Quits the application when the Escape key (the back key) goes down; with a confirmation
// dialog, asks first (and an Escape while it asks is its "No").

#include "platform/engine/core/Component.h"

namespace pool::game {

class ConfirmDialog;

class QuitOnEscapeOrBack : public engine::Component {
  public:
    ConfirmDialog* confirm = nullptr;
    void update() override;

  private:
    void quit();
};

}  // namespace pool::game
