#include "EngineSetup.h"

#include "Application.h"
#include "FramePacer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/UiSystem.h"

namespace pool::engine {

namespace {

RenderSettings::Target targetFor(EngineSetup::Mode mode) {
    switch (mode) {
        case EngineSetup::Mode::Window:
            return RenderSettings::Target::Window;
        case EngineSetup::Mode::Offscreen:
            return RenderSettings::Target::Offscreen;
        default:
            return RenderSettings::Target::None;
    }
}

}  // namespace

void addEngineSystems(Engine& engine, const EngineSetup& setup) {
    bool window = setup.mode == EngineSetup::Mode::Window;
    engine.addSystem<InputSystem>(engine, window);
    engine.addSystem<RenderSystem>(
        engine, RenderSettings{targetFor(setup.mode), setup.size, setup.title, setup.vsync});
    engine.addSystem<ui::UiSystem>(engine);
    engine.addSystem<Application>(engine).setTitle(setup.title);
    if (window) engine.addSystem<FramePacer>(setup.framesPerSecond);
}

}  // namespace pool::engine
