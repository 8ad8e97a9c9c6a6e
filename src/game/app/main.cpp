/*
 * Turns the command line into one run and its exit code. Parsing may already settle the outcome,
 * and a scenario runs without an engine. Otherwise the trace, front-door settings, clock and
 * engine are built in that order, scenes and systems are registered on the engine, and drawing is
 * set up. Then the first mode that fits takes the run: friends demo, online demo, the demo against
 * settings of its own, or the plain frame loop starting at the match or the login scene.
 */
#include "game/app/Drawing.h"
#include "game/app/FriendsDemo.h"
#include "game/app/FrontDoor.h"
#include "game/app/GameOptions.h"
#include "game/app/MatchCommand.h"
#include "game/app/OnlineDemo.h"
#include "game/app/ShopsAndAdsServices.h"
#include "game/app/PhysicsDemoScene.h"
#include "game/app/PressInTurn.h"
#include "game/app/ScenarioCommand.h"
#include "game/app/StopSignals.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LoginScene.h"
#include "platform/engine/app/FramePacer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    auto parsed = pool::game::parseGameOptions(argc, argv);
    // Tests whether a code is present, not its value, so a code of 0 ends the program here too.
    if (parsed.exitCode) return *parsed.exitCode;
    const auto& options = parsed.options;
    // Standard output carries the JSON lines (trace, demo, scenario); the log goes to standard error.
    spdlog::set_default_logger(spdlog::stderr_color_mt("pool"));
    pool::log::setLevel(options.logLevel);
    if (options.scenario) return pool::game::runScenarioCommand(*options.scenario, std::cout, std::cerr);

    // Declared before the engine and so destroyed after it: the front door and the friends demo
    // receive a bare pointer to this object, or null without the trace option.
    std::optional<pool::game::FlowTrace> trace;
    if (options.trace) trace.emplace(std::cout);
    auto frontDoor = pool::game::frontDoorSettings(options, trace ? &*trace : nullptr,
                                                   std::getenv(pool::game::kLoginPasswordVariable));
    if (!frontDoor.error.empty()) {
        std::cerr << frontDoor.error << '\n';
        return 2;
    }

    // Headless and screenshot runs share the virtual clock. The engine takes ownership below,
    // which leaves this pointer null.
    std::unique_ptr<pool::engine::Clock> clock;
    if (options.headless || options.screenshot) {
        clock = std::make_unique<pool::engine::VirtualClock>();
    } else {
        clock = std::make_unique<pool::engine::RealClock>();
    }
    pool::engine::Engine engine(std::move(clock));
    pool::game::registerFrontDoor(engine, frontDoor.login);
    pool::game::addShopsAndAdsServices(engine, frontDoor.login.services);
    if (!options.presses.empty()) pool::game::pressInTurn(engine, options.presses);
    pool::game::registerMatchScenes(engine);
    auto physicsDemo = pool::game::registerPhysicsDemoScene(engine);
    engine.addSystem<pool::game::StopOnSignals>();
    if (!pool::game::setUpDrawing(engine, options)) return 2;
    if (options.demo && options.friends) {
        pool::game::FriendsDemoOptions friends{*pool::game::friendsRoleNamed(*options.friends), options.table,
                                               options.headless || options.screenshot.has_value(), options.screenshot};
        int code = pool::game::playFriendsDemo(engine, friends, trace ? &*trace : nullptr, std::cout, options.frames);
        // The demo's own failure outranks the drawing result, which is asked for only when the
        // demo returned 0.
        return code != 0 ? code : pool::game::drawingExitCode(engine, options);
    }
    if (options.demo && options.online) {
        pool::game::OnlineDemoOptions online{options.table, options.rematches,
                                             options.headless || options.screenshot.has_value(),
                                             options.aimSweepFrames, options.wireLog, options.seed,
                                             options.rematchOnRequest, options.playOn, options.freezeAtMatchLoad};
        int code = pool::game::playOnlineDemo(engine, online, std::cout, options.frames);
        // A signal outranks even a failed demo: SIGINT, number 2, gives 130.
        if (int signal = pool::game::StopOnSignals::received()) return pool::game::StopOnSignals::exitCode(signal);
        return code != 0 ? code : pool::game::drawingExitCode(engine, options);
    }
    // A headless match against the computer comes here even without the demo option, so the branch
    // below sees only runs that are not headless.
    if (options.demo || (options.vsComputer > 0 && options.headless)) {
        pool::game::DemoSettings demo{options.seed, options.frames, options.vsComputer, options.demoLevel};
        int code = pool::game::playDemo(engine, demo, std::cout).exitCode;
        return code != 0 ? code : pool::game::drawingExitCode(engine, options);
    }
    if (options.vsComputer > 0) {
        // Straight into a match against the computer, offline.
        pool::game::prepareComputerMatch(0, options.vsComputer);
        // A scene load that is already pending is kept; the match scene is only the default.
        if (!engine.scenes().loadPending()) engine.scenes().loadScene(std::string(pool::game::kGameScene));
    } else {
        // The services answer in real time: without a window, frames still take their 1/60 s, so
        // that --frames N means N/60 seconds of the game's way to the menu.
        if (options.headless || options.screenshot) engine.addSystem<pool::engine::FramePacer>(60.0);
        if (!engine.scenes().loadPending()) engine.scenes().loadScene(std::string(pool::game::kLoginScene));
    }
    // The two demos that take a seed received it in their settings above; this covers the plain
    // run, before its first frame.
    if (options.seed) engine.random().seed(*options.seed);
    int frames = engine.run(options.frames.value_or(-1));
    pool::log::info("ran {} frames", frames);
    // Checked ahead of the summary, so a run stopped by SIGTERM, number 15, returns 143 and prints
    // no physics summary.
    if (int signal = pool::game::StopOnSignals::received()) return pool::game::StopOnSignals::exitCode(signal);
    if (physicsDemo->started) std::cout << physicsDemo->summary() << '\n';
    return pool::game::drawingExitCode(engine, options);
}
