#pragma once
// The login scene's first choice: the loading screen when a login is stored (it replays), the
// login screen otherwise.

#include "platform/engine/core/Component.h"

namespace pool::engine {
class GameObject;
}

namespace pool::game {

class StartScriptController : public engine::Component {
  public:
    engine::GameObject* splashCanvas = nullptr;  // the loading screen of an automatic login
    engine::GameObject* LoginCanvas = nullptr;   // the login screen

    void awake() override;
};

}  // namespace pool::game
