// Figures of the match, printed: CPU time to simulate the strongest break to rest (median of
// many) through the whole match scene, split into the physics steps and the scene's own work
// around them (components, routines, the frame loop), the median time of a 1920x1080 frame of the match scene in the software renderer and the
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
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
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

double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// The physics world with a stopwatch on its steps (the cloth's hooks and Bullet's step inside).
/// The steady clock costs tens of nanoseconds a reading, the CPU clocks a system call.
class TimedPhysicsWorld : public PhysicsWorld {
  public:
    std::chrono::steady_clock::duration stepTime{};
    int steps = 0;
    void fixedStep(Engine& engine, float dt) override {
        const auto start = std::chrono::steady_clock::now();
        PhysicsWorld::fixedStep(engine, dt);
        stepTime += std::chrono::steady_clock::now() - start;
        ++steps;
    }
};

struct Break {
    double milliseconds = 0;  // CPU, the whole break to rest
    double physicsShare = 0;  // of the break's wall time, in the physics steps
    int steps = 0;
};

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
Break breakToRest(std::uint32_t seed) {
    Engine engine;
    auto& physics = engine.addSystem<TimedPhysicsWorld>();
    addEngineSystems(engine, EngineSetup{});
    engine.random().seed(seed);
    loadMatch(engine);
    auto& balls = game::GameManager::Instance().balls;
    auto* spawn = engine.scenes().activeScene().find("SpawnBalls")->getComponent<game::SpawnBallsScript>();
    balls[0]->getComponent<Rigidbody>()->setVelocity({1.55f / 0.04f, 0.05f, 0});
    markStruck(*spawn->cueControllerScript);
    physics.stepTime = {};
    physics.steps = 0;
    const double start = cpuMilliseconds();
    const auto wallStart = std::chrono::steady_clock::now();
    runUntilRest(engine, *spawn);
    const auto wall = std::chrono::steady_clock::now() - wallStart;
    return {cpuMilliseconds() - start, static_cast<double>(physics.stepTime.count()) / static_cast<double>(wall.count()),
            physics.steps};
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
    std::vector<double> breaks, physics, scene;
    for (int seed = 1; seed <= racks; ++seed) {
        const Break b = breakToRest(static_cast<std::uint32_t>(seed));
        breaks.push_back(b.milliseconds);
        physics.push_back(1000 * b.milliseconds * b.physicsShare / b.steps);
        scene.push_back(1000 * b.milliseconds * (1 - b.physicsShare) / b.steps);
    }
    std::printf("strongest break to rest: median %.2f ms CPU over %zu racks (target at most 5 ms)\n", median(breaks),
                breaks.size());
    std::printf("  per fixed step: physics %.2f us, the scene's own work %.2f us, %.2fx the physics (target at most 0.25x)\n",
                median(physics), median(scene), median(scene) / median(physics));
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
