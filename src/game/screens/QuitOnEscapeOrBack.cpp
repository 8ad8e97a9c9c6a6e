/*
 * Polls the back key on each update and ends the program through the Application system if one is
 * registered, otherwise through the engine itself.
 */
#include "game/screens/QuitOnEscapeOrBack.h"

#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"

namespace pool::game {

void QuitOnEscapeOrBack::update() {
    auto* input = engine().system<engine::InputSystem>();
    if (!input || !input->input().backKeyWentDown()) return;
    if (auto* app = engine().system<engine::Application>()) app->quit();
    else engine().quit();
}

}  // namespace pool::game
