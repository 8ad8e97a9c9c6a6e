#include "game/screens/StartScriptController.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/storage/StorageSystem.h"

namespace pool::game {

// In awake rather than start: the stored login replays while the scene wakes, and its loading
// screen must not be switched off after that.
void StartScriptController::awake() {
    auto* storage = engine().system<engine::StorageSystem>();
    bool stored = storage && storage->preferences().hasKey("LoggedType");
    if (splashCanvas) splashCanvas->setActive(stored);
    if (LoginCanvas) LoginCanvas->setActive(!stored);
}

}  // namespace pool::game
