#pragma once
// The pointer as the match's components read it: this frame's press and release, the movement
// axes, and the point in the world under it (through the main camera). Kept apart from the
// engine's input headers, which clash with the animation headers in one translation unit.

#include "platform/engine/core/Vector3.h"

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// What the primary pointer did this frame.
struct PointerState {
    bool present = false;  // the engine has input at all
    bool wentDown = false;
    bool wentUp = false;
    bool held = false;
    engine::Vector3 screen;  // pixels, origin bottom left
    float axisX = 0, axisY = 0;
};

PointerState pointerState(const engine::Engine& engine);
/// The pointer's point in the world through the main camera (z 0); the origin without a camera.
engine::Vector3 pointerWorldPoint(engine::Engine& engine);

}  // namespace pool::game
