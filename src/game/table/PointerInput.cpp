/*
 * Turns the engine's input into plain values in one call, with defaults in place of a missing
 * input or camera.
 */
#include "game/table/PointerInput.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Camera.h"

namespace pool::game {

PointerState pointerState(const engine::Engine& engine) {
    const engine::Input* input = engine::inputOf(engine);
    // The default state has present false, which tells a missing input from an idle pointer.
    if (!input) return {};
    return {true,
            input->pointerWentDown(),
            input->pointerWentUp(),
            input->pointerHeld(),
            input->pointerPosition(),
            input->pointerAxisX(),
            input->pointerAxisY()};
}

engine::Vector3 pointerWorldPoint(engine::Engine& engine) {
    const engine::Input* input = engine::inputOf(engine);
    engine::Camera* camera = engine::Camera::main(engine);
    // A missing input also gives the origin, so a caller that must know the difference checks
    // present first.
    if (!input || !camera) return {};
    engine::Vector3 p = camera->screenToWorldPoint(input->pointerPosition());
    return {p.x, p.y, 0};
}

}  // namespace pool::game
