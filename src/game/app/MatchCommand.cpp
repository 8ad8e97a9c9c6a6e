/*
 * Runs offline matches without a person, either from a scenario's list of shots or with shots
 * chosen by the planner. Both ways prepare the GameManager first, load the game scene, run one
 * frame so that the rack stands, and then add a MatchDriver that pulls shots from a callback.
 * Frames run until the driver is finished, a signal or quit request arrives, or a frame budget is
 * used up. The match state sits in the one GameManager instance, so the order of preparing,
 * loading and adjusting matters.
 */
#include "game/app/MatchCommand.h"

#include "game/ai/ShotChoice.h"
#include "game/app/MatchDriver.h"
#include "game/app/ScenarioCommand.h"
#include "game/app/StopSignals.h"
#include "game/rules/LockZPosition.h"
#include "game/rules/PotedBallsGUIController.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/WinnerScene.h"
#include "game/state/GameManager.h"
#include "game/table/AimMath.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr float kFramesPerSecond = 60;
// Bounds a demo that would otherwise go on without a winner: the shot callback returns nothing
// after this many shots, and the frame budget is worked out from the same number.
constexpr int kDemoShotLimit = 400;

/// "Menu" until the main menu exists: it starts a new offline match at once.
class OfflineMenuStandIn : public Component {
public:
    // Reached when a match goes back to "Menu": the state is reset before the game scene loads, so
    // the next match does not start from the last one's result.
    void start() override {
        prepareOfflineMatch(0);
        engine().scenes().loadScene(std::string(kGameScene));
    }
};

// Overrides only the fields the scenario gives; the others keep what prepareOfflineMatch left.
void applyState(const ScenarioState& s) {
    GameManager& gm = GameManager::Instance();
    if (s.ballsStriked) gm.ballsStriked = *s.ballsStriked;
    if (s.playersHaveTypes) gm.playersHaveTypes = *s.playersHaveTypes;
    if (s.offlinePlayer1OwnSolid) gm.offlinePlayer1OwnSolid = *s.offlinePlayer1OwnSolid;
    if (s.offlinePlayerTurn) gm.offlinePlayerTurn = *s.offlinePlayerTurn;
    // `ownSolids` belongs to the player whose turn it is, so it is derived after the overrides. If
    // player 1 owns the solids and it is player 2's turn, false == true gives false; if player 1
    // owns the stripes, false == false gives true.
    gm.ownSolids = (gm.offlinePlayerTurn == 1) == gm.offlinePlayer1OwnSolid;
}

// Brings a ball into the potted state without a shot: sensor flags, tray, counters and the object
// itself have to agree. The 8 ball is left out of both counters and of the tray call.
void takeOffTable(GameObject& ball, int number) {
    GameManager& gm = GameManager::Instance();
    if (auto* sensor = ball.getComponent<LockZPosition>()) {
        sensor->poted = true;
        sensor->firstBallPot = true;
        sensor->ballActive = false;
        // The tray counts from 0, so ball 3 is entry 2.
        if (sensor->potedBallsGUI && number != 8) sensor->potedBallsGUI->hidePotedBall(number - 1);
    }
    if (number < 8) ++gm.solidPoted;
    if (number > 8) ++gm.stripedPoted;
    ball.setActive(false);
}

void placeBalls(const Scenario& s) {
    const auto& balls = GameManager::Instance().balls;
    for (std::size_t i = 0; i < s.balls.size() && i < balls.size(); ++i) {
        const ScenarioBall& given = s.balls[i];
        if (!given.given || !balls[i]) continue;
        // The cue ball, index 0, is not taken off the table here; it gets its position even if
        // marked as potted.
        if (given.potted && i > 0) {
            takeOffTable(*balls[i], static_cast<int>(i));
            continue;
        }
        // A scenario gives x and y; the height is kept from the racked ball.
        const Vector3 at{given.position.x, given.position.y, balls[i]->transform().position().z};
        // Body and transform are both moved, so that overlapWithTheRack, which reads the
        // transforms, sees the new place before another physics step has run.
        if (auto* body = balls[i]->getComponent<Rigidbody>()) body->setPosition(at);
        balls[i]->transform().setPosition(at);
    }
}

// Needs the balls and the tray to exist, so it may be called only after the first frame of the
// game scene.
void applyAfterRack(const Scenario& s, Scene& scene) {
    placeBalls(s);
    GameManager& gm = GameManager::Instance();
    if (s.state.hasCueInHand) gm.hasCueInHand = *s.state.hasCueInHand;
    if (GameObject* hand = gm.ballHand) hand->setActive(gm.hasCueInHand);
    if (gm.playersHaveTypes)
        if (GameObject* tray = scene.find("PotedBallsGUI"))
            if (auto* rows = tray->getComponent<PotedBallsGUIController>()) rows->showPotedBalls(gm.offlinePlayer1OwnSolid);
}

// A ball the scenario put on the table where a ball of the rack still stands.
std::optional<std::string> overlapWithTheRack(const Scenario& s) {
    const auto& balls = GameManager::Instance().balls;
    auto onTable = [&](std::size_t n) {
        auto* sensor = balls[n] ? balls[n]->getComponent<LockZPosition>() : nullptr;
        // The cue ball counts as soon as its object is active; a numbered ball also needs a sensor
        // that still has it in play.
        return balls[n] && balls[n]->activeSelf() && (n == 0 || (sensor && sensor->ballActive));
    };
    for (std::size_t given = 0; given < s.balls.size() && given < balls.size(); ++given) {
        if (!s.balls[given].given || s.balls[given].potted || !onTable(given)) continue;
        for (std::size_t racked = 0; racked < balls.size(); ++racked) {
            // Compares a placed ball with balls the scenario did not mention; two placed balls are
            // not compared with each other here.
            if (racked == given || !onTable(racked) || (racked < s.balls.size() && s.balls[racked].given)) continue;
            const Vector3 a = balls[given]->transform().position(), b = balls[racked]->transform().position();
            // Height is set to 0 on both sides so that only the distance on the cloth counts.
            if (Vector3::distance({a.x, a.y, 0}, {b.x, b.y, 0}) < kOverlapDistance)
                return "balls." + std::to_string(given) + ": overlaps ball " + std::to_string(racked) + " of the rack";
        }
    }
    return std::nullopt;
}

// The run's exit code: stopped by a signal, cut short, or ended with an error line.
int runUntilFinished(Engine& engine, MatchDriver& driver, MatchReport& report, long long maxFrames) {
    // The driver is asked before the budget, so a match that ends on the last permitted frame
    // still counts as finished.
    long long frames = 0;
    while (!driver.finished() && frames++ < maxFrames && !engine.quitRequested()) engine.runFrame();
    // A signal is looked at first because its exit code goes before both failure and success.
    if (int signal = StopOnSignals::received()) return StopOnSignals::exitCode(signal);
    if (!driver.finished()) return kRunFailed;
    driver.reportBalls();
    return report.errors() > 0 ? kRunFailed : 0;
}

}  // namespace

void prepareOfflineMatch(int table) {
    GameManager& gm = GameManager::Instance();
    gm.resetAllData();
    gm.offlineMode = true;
    gm.roomOwner = true;
    gm.tableNumber = table;
    gm.iWon = gm.iLost = false;
    // With the pocket marked as called, MatchDriver::pocketCallAsked returns false, so the driver
    // does not stop to answer a call.
    gm.calledPocket = true;
}

// Systems that already exist are kept, and so is a "Menu" registered earlier; a real menu
// therefore has to be registered before this call.
void registerMatchScenes(Engine& engine) {
    if (!engine.system<PhysicsWorld>()) engine.addSystem<PhysicsWorld>();
    if (!engine.system<AnimationSystem>()) engine.addSystem<AnimationSystem>();
    registerGameScene(engine.scenes());
    registerWinnerScene(engine.scenes());
    if (!engine.scenes().hasScene("Menu"))
        engine.scenes().registerScene("Menu", [](Scene& s) { s.createObject("OfflineMenu").addComponent<OfflineMenuStandIn>(); });
}

int playScenario(const Scenario& scenario, std::ostream& out, std::ostream& err) {
    Engine engine;
    addEngineSystems(engine, EngineSetup{});
    engine.addSystem<StopOnSignals>();
    registerMatchScenes(engine);
    prepareOfflineMatch(scenario.table);
    applyState(scenario.state);
    // Seeding has to come before the scene loads, because the rack draws from this random source.
    if (scenario.seed) engine.random().seed(*scenario.seed);
    engine.scenes().loadScene(std::string(kGameScene));
    engine.runFrame();
    Scene& scene = engine.scenes().activeScene();
    applyAfterRack(scenario, scene);
    if (auto overlap = overlapWithTheRack(scenario)) {
        err << "scenario refused: " << *overlap << '\n';
        return kScenarioRefused;
    }
    MatchReport report(out);
    std::size_t next = 0;
    // The callback hands out the shots in file order; its empty result after the last one makes
    // the driver finish.
    auto& driver = scene.createObject("ScenarioPlayer").addComponent<MatchDriver>(
        report, [&scenario, &next]() -> std::optional<ScenarioShot> {
            if (next >= scenario.shots.size()) return std::nullopt;
            return scenario.shots[next++];
        });
    driver.secondsPerShot = scenario.secondsPerShot;
    // The parser bounds both factors, so this stays far inside the range of the count.
    const long long maxFrames = static_cast<long long>(kFramesPerSecond * (scenario.secondsPerShot + 10)) *
                                static_cast<long long>(scenario.shots.size() + 1);
    // The budget is ten spare seconds a shot and one extra shot's worth: with 20 seconds and 3
    // shots, 60 * 30 * 4 = 7200 frames.
    int code = runUntilFinished(engine, driver, report, maxFrames);
    // Added only if the driver is still running; a driver that stopped on an error has already
    // reported it.
    if (code == kRunFailed && !driver.finished()) report.error("the scenario did not finish in time");
    return code;
}

void prepareComputerMatch(int table, int computerLevel) {
    prepareOfflineMatch(table);
    // Set after the general preparation, so that the reset in there cannot undo it.
    GameManager::Instance().computerLevel = computerLevel;
}

DemoResult playDemo(Engine& engine, const DemoSettings& settings, std::ostream& out) {
    registerMatchScenes(engine);
    prepareComputerMatch(0, settings.computerLevel);
    if (settings.seed) engine.random().seed(*settings.seed);
    engine.scenes().loadScene(std::string(kGameScene));
    engine.runFrame();
    MatchReport report(out);
    int shot = 0;
    const PlannerSkill skill = skillOfLevel(settings.demoLevel);
    auto& driver = engine.scenes().activeScene().createObject("DemoPlayer").addComponent<MatchDriver>(
        report, [&shot, &engine, skill]() -> std::optional<ScenarioShot> {
            if (shot >= kDemoShotLimit) return std::nullopt;
            return choosePlayerShot(skill, engine.random(), shot++);
        });
    // Keeps the driver off player 2's turns, which belong to the computer.
    if (settings.computerLevel > 0) driver.onlyPlayer = 1;
    if (settings.frameLimit) {
        // Counting starts at 1 because the frame that set up the rack has already run; a limit of
        // 1 adds no more frames.
        for (int frame = 1; frame < *settings.frameLimit && !driver.finished() && !engine.quitRequested(); ++frame)
            engine.runFrame();
        if (int signal = StopOnSignals::received()) return {StopOnSignals::exitCode(signal), 0};
        return {0, driver.winner()};
    }
    // Allows one minute of game time a shot: 60 * 60 * 400 = 1,440,000 frames.
    int code =
        runUntilFinished(engine, driver, report, static_cast<long long>(kFramesPerSecond * 60 * kDemoShotLimit));
    // The driver also finishes when the shot limit is reached, with no winner, and that counts as
    // a failed run.
    if (code == 0 && driver.winner() == 0) code = kRunFailed;
    if (code == kRunFailed) report.error("the demo match did not reach the banner");
    return {code, code == 0 ? driver.winner() : 0};
}

}  // namespace pool::game
