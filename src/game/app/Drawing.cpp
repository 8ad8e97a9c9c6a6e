/*
 * Turns the run's options into a drawing setup before the first frame and into an exit code after
 * the last. The size is checked before any engine system is added, so a bad one leaves the engine
 * untouched. The screenshot system added during setup is looked up again at the end to learn
 * whether its picture was written.
 */
#include "Drawing.h"

#include "LayoutReport.h"
#include "TestScene.h"
#include "game/i18n/GameLocalization.h"
#include "game/scenes/GameSceneScreen.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/ScreenshotSystem.h"
#include "platform/engine/render/Window.h"

#include <charconv>

namespace pool::game {

std::optional<engine::Screen> parseScreenSize(const std::string& text) {
    auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    // Each number must fill its side of the first x: "800x600x2" fails because the second parse
    // stops at the next x, short of the end, and "800x" fails for want of digits.
    auto [wEnd, wErr] = std::from_chars(text.data(), text.data() + x, w);
    auto [hEnd, hErr] = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    bool whole = wErr == std::errc() && hErr == std::errc() && wEnd == text.data() + x &&
                 hEnd == text.data() + text.size();
    if (!whole || w < 16 || h < 16 || w > 8192 || h > 8192) return std::nullopt;
    return engine::Screen{w, h};
}

bool setUpDrawing(engine::Engine& engine, const GameOptions& options) {
    auto size = parseScreenSize(options.size);
    if (!size) {
        log::error("--size must read WIDTHxHEIGHT, 16 to 8192 pixels each, not '{}'", options.size);
        return false;
    }
    engine::EngineSetup setup;
    setup.size = *size;
    // A screenshot wins over headless when both are asked for, since it needs frames drawn.
    setup.mode = options.screenshot ? engine::EngineSetup::Mode::Offscreen
                 : options.headless ? engine::EngineSetup::Mode::Headless
                                    : engine::EngineSetup::Mode::Window;
    setup.storage = engine::StoragePaths::fromEnvironment();
    engine::addEngineSystems(engine, setup);
    auto* window = engine.system<engine::RenderSystem>()->window();
    if (window && !window->ok()) {
        log::error("no window could open; --headless or --screenshot FILE run without a display");
        return false;
    }
    // A friends run takes its own pictures, so it gets no screenshot system. Otherwise a frame
    // count of 10 gives 9 here and no count gives 0.
    if (options.screenshot && !options.friends)
        engine.addSystem<engine::ScreenshotSystem>(
            *options.screenshot, options.screenshotEvery > 0 ? 0 : options.frames.value_or(1) - 1, options.screenshotEvery);

    installLocalization(engine, options.language);
    registerRenderTestScene(engine.scenes());
    registerMatchScreenTestScene(engine.scenes());
    std::string scene = options.scene;
    // A screenshot of nothing in particular is of the drawing test scene; one of a match against the
    // computer, a login or a screen reached by presses is of the game's own way there.
    const bool gameAsked = options.vsComputer > 0 || options.login || !options.presses.empty();
    if (scene.empty() && options.screenshot && !gameAsked) scene = std::string(kRenderTestScene);
    // An empty name loads nothing and still counts as success.
    return scene.empty() || engine.scenes().loadScene(scene);
}

int drawingExitCode(engine::Engine& engine, const GameOptions& options) {
    if (options.layoutJson && !writeLayoutJson(engine, *options.layoutJson)) return 1;
    if (!options.screenshot || options.friends) return 0;
    auto* shot = engine.system<engine::ScreenshotSystem>();
    // A result not yet there when the run ends counts as a failure.
    return shot && shot->result().value_or(false) ? 0 : 1;
}

}  // namespace pool::game
