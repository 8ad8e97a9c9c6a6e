// Figures of the match, printed: CPU time to simulate the strongest break to rest (median of
// many), the median time of a 1920x1080 frame of the match scene in the software renderer and the
// resident memory with it drawn, and the wall time of a whole headless demo match. Run on
// purpose, never as a test.
// `match_bench breaks N` prints only the break figure over N racks (for profiling).
#include "game/app/MatchCommand.h"
#include "game/rules/LockZPosition.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "game/table/SpawnBallsScript.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sstream>
#include <string_view>
#include <vector>

using namespace pool;
using namespace pool::engine;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void loadMatch(Engine& engine) {
    game::registerMatchScenes(engine);
    game::prepareOfflineMatch(0);
    engine.scenes().loadScene(std::string(game::kGameScene));
    engine.runFrame();
}

/// What the cue's own strike sets besides the impulse: the balls are moving and the guide is hidden.
void markStruck(game::CueController& cue) {
    cue.ballsInMovement = true;
    if (cue.targetLine) cue.targetLine->setActive(false);
}

/// The timed part of a break, kept out of line so a profiler can collect it alone.
[[gnu::noinline]] void runUntilRest(Engine& engine, const game::SpawnBallsScript& spawn) {
    engine.runFrame();
    int frames = 0;
    while (!spawn.allBallsAtRest() && frames++ < 60 * 60) engine.runFrame();
}

/// CPU milliseconds from the strongest strike into the rack until every ball rests.
double breakToRest(std::uint32_t seed) {
    Engine engine;
    addEngineSystems(engine, EngineSetup{});
    engine.random().seed(seed);
    loadMatch(engine);
    auto& balls = game::GameManager::Instance().balls;
    auto* spawn = engine.scenes().activeScene().find("SpawnBalls")->getComponent<game::SpawnBallsScript>();
    balls[0]->getComponent<Rigidbody>()->setVelocity({1.55f / 0.04f, 0.05f, 0});
    markStruck(*spawn->cueControllerScript);
    std::clock_t start = std::clock();
    runUntilRest(engine, *spawn);
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

/// A figure of this process from /proc/self/status ("VmRSS", "VmHWM"), in kilobytes; 0 when unknown.
long statusKilobytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

struct DrawnMatch {
    double frameMilliseconds = 0;
    long residentKilobytes = 0;  // with the match scene drawn, its engine still alive
};

DrawnMatch drawnMatch() {
    Engine engine;
    EngineSetup setup;
    setup.mode = EngineSetup::Mode::Offscreen;
    setup.size = {1920, 1080};
    addEngineSystems(engine, setup);
    loadMatch(engine);
    for (int i = 0; i < 10; ++i) engine.runFrame();  // pictures uploaded, balls drawn once
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        engine.runFrame();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return {median(times), statusKilobytes("VmRSS")};
}

}  // namespace

int main(int argc, char** argv) {
    bool breaksOnly = argc >= 2 && std::string_view(argv[1]) == "breaks";
    int racks = breaksOnly && argc >= 3 ? std::max(1, std::atoi(argv[2])) : 15;
    std::vector<double> breaks;
    for (int seed = 1; seed <= racks; ++seed) breaks.push_back(breakToRest(static_cast<std::uint32_t>(seed)));
    std::printf("strongest break to rest: median %.1f ms CPU over %zu racks (target < 8 ms)\n", median(breaks),
                breaks.size());
    if (breaksOnly) return 0;
    const DrawnMatch drawn = drawnMatch();
    std::printf("1920x1080 frame of the match scene, software renderer: median %.2f ms (target < 8 ms)\n",
                drawn.frameMilliseconds);
    std::printf("resident memory with the match drawn at 1920x1080: %.1f MB (target < 80 MB; peak so far %.1f MB)\n",
                drawn.residentKilobytes / 1024.0,
                std::max(statusKilobytes("VmHWM"), drawn.residentKilobytes) / 1024.0);
    Engine engine;
    addEngineSystems(engine, EngineSetup{});
    std::ostringstream lines;
    auto t0 = std::chrono::steady_clock::now();
    int code = game::playDemo(engine, game::DemoSettings{3}, lines).exitCode;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string report = lines.str();
    std::printf("headless demo match: %.2f s wall, exit %d, %zu report lines\n", seconds, code,
                static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')));
    return 0;
}
