/*
 * Polls the back key every frame and quits, asking first when a confirmation dialog is set and
 * enabled.
 */
#include "game/screens/QuitOnEscapeOrBack.h"

#include "game/screens/ConfirmDialog.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"

namespace pool::game {

void QuitOnEscapeOrBack::update() {
    auto* input = engine().system<engine::InputSystem>();
    if (!input || !input->input().backKeyWentDown()) return;
    // The second test covers a dialog that has already handled this key press in the same frame;
    // without it one press could close the question and ask it again.
    if (confirm && (confirm->asking() || confirm->tookBackKeyThisFrame())) return;  // the dialog's "No"
    if (confirm && confirm->enabled())
        return confirm->ask("Quit the game?", "هل تريد الخروج من اللعبة؟", [this] { quit(); });
    quit();
}

void QuitOnEscapeOrBack::quit() {
    if (auto* app = engine().system<engine::Application>()) app->quit();
    else engine().quit();
}

}  // namespace pool::game
