#pragma once
// A part of the engine that the frame loop calls at fixed points: input, physics, animation,
// drawing, sound. Systems are owned by the Engine and found by type.

namespace pool::engine {

class Engine;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Step 1 of the frame: poll input.
    virtual void beginFrame(Engine&) {}
    /// Step 3, once per fixed step after every fixedUpdate: the physics step and its notifications.
    virtual void fixedStep(Engine&, float /*fixedDeltaTime*/) {}
    /// Step 5: animations, with the frame's scaled delta time.
    virtual void animate(Engine&, float /*deltaTime*/) {}
    /// Step 5: drawing.
    virtual void draw(Engine&) {}
    /// Step 6, after the end-of-frame routines.
    virtual void endFrame(Engine&) {}
};

}  // namespace pool::engine
