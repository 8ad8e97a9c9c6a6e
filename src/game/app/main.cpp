#include "game/app/Drawing.h"
#include "game/app/GameOptions.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

int main(int argc, char** argv) {
    auto parsed = pool::game::parseGameOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    const auto& options = parsed.options;
    pool::log::setLevel(options.logLevel);

    std::unique_ptr<pool::engine::Clock> clock;
    if (options.headless || options.screenshot) {
        clock = std::make_unique<pool::engine::VirtualClock>();
    } else {
        clock = std::make_unique<pool::engine::RealClock>();
    }
    pool::engine::Engine engine(std::move(clock));
    if (!pool::game::setUpDrawing(engine, options)) return 2;
    int frames = engine.run(options.frames.value_or(-1));
    pool::log::info("ran {} frames", frames);
    return pool::game::drawingExitCode(engine, options);
}
