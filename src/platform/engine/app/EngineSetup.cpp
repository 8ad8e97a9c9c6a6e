/*
 * Builds the engine's set of systems from one EngineSetup, with the mode deciding the render
 * target, the sound device, the input's window flag and the frame pacer. Several systems are added
 * only if absent, so a caller can put in its own beforehand. The order of the calls matters,
 * because later systems look up earlier ones.
 */
#include "EngineSetup.h"

#include "Application.h"
#include "FramePacer.h"
#include "PhysicsPointerHitTester.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/web/WebClient.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/i18n/Localization.h"

namespace pool::engine {

namespace {

RenderSettings::Target targetFor(EngineSetup::Mode mode) {
    switch (mode) {
        case EngineSetup::Mode::Window:
            return RenderSettings::Target::Window;
        case EngineSetup::Mode::Offscreen:
            return RenderSettings::Target::Offscreen;
        default:
            // Headless lands here: the RenderSystem is still added, but with no target to draw on.
            return RenderSettings::Target::None;
    }
}

}  // namespace

void addEngineSystems(Engine& engine, const EngineSetup& setup) {
    bool window = setup.mode == EngineSetup::Mode::Window;
    engine.addSystem<InputSystem>(engine, window);
    if (!engine.system<PhysicsWorld>()) engine.addSystem<PhysicsWorld>();
    if (!engine.system<AnimationSystem>()) engine.addSystem<AnimationSystem>();
    if (!engine.system<AudioSystem>())
        engine.addSystem<AudioSystem>(AudioSystemOptions{.device = window});
    // The storage test comes first, so the optional is dereferenced only when it holds paths.
    if (setup.storage && !engine.system<StorageSystem>()) engine.addSystem<StorageSystem>(*setup.storage);
    if (!engine.system<WebClient>()) engine.addSystem<WebClient>(engine.mainThread());
    if (!engine.system<i18n::Localization>()) engine.addSystem<i18n::Localization>();  // before drawing
    auto& render = engine.addSystem<RenderSystem>(
        engine, RenderSettings{targetFor(setup.mode), setup.size, setup.title, setup.vsync});
    render.worldPointer().setHitTester(std::make_unique<PhysicsPointerHitTester>(engine));
    engine.addSystem<ui::UiSystem>(engine);
    // Must follow the RenderSystem, since the constructor reads the window's full-screen state
    // through it and setTitle() passes the title to that window.
    engine.addSystem<Application>(engine).setTitle(setup.title);
    if (window) engine.addSystem<FramePacer>(setup.framesPerSecond);
}

}  // namespace pool::engine
