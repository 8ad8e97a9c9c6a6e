#pragma once
// A headless match scene with only the balls a test puts on the table; the others are out of play.
#include "game/app/MatchCommand.h"
#include "game/app/MatchDriver.h"
#include "game/app/MatchReport.h"
#include "game/rules/LockZPosition.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <sstream>

namespace pool::game::testing {

using namespace engine;

constexpr float kRadius = layout::kBallRadius;

struct MatchTable : ::testing::Test {
    Engine engine;
    explicit MatchTable(int table = 0) {
        addEngineSystems(engine, EngineSetup{});
        registerMatchScenes(engine);
        prepareOfflineMatch(table);
        engine.scenes().loadScene(std::string(kGameScene));
        engine.runFrame();
        for (std::size_t i = 1; i < balls().size(); ++i) takeOff(static_cast<int>(i));
    }
    const std::vector<GameObject*>& balls() const { return GameManager::Instance().balls; }
    Rigidbody& body(int n) const { return *balls()[n]->getComponent<Rigidbody>(); }
    void takeOff(int n) {
        balls()[n]->getComponent<LockZPosition>()->ballActive = false;
        balls()[n]->setActive(false);
    }
    Rigidbody& put(int n, Vector3 at) {
        balls()[n]->setActive(true);
        balls()[n]->getComponent<LockZPosition>()->ballActive = true;
        balls()[n]->transform().setPosition({at.x, at.y, layout::kBallDepth});
        return body(n);
    }
    /// A ball rolling along `direction` at `speed`: spin about the axis in the table plane.
    static void roll(Rigidbody& b, Vector3 direction, float speed) {
        Vector3 d = direction.normalized();
        b.setVelocity(d * speed);
        // The cloth is at +z: rolling along d spins about d x (0, 0, 1), so the contact point rests.
        b.setAngularVelocity(Vector3::cross(d, {0, 0, 1}) * (speed / kRadius));
    }
    void runSeconds(float seconds) {
        int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) engine.runFrame();
    }
    float speed(int n) const { Vector3 v = body(n).velocity(); return std::hypot(v.x, v.y); }

    /// Plays the shots as a player does, by pointer events on the scene's own controls, until the
    /// last has been struck; `watch` runs after every frame from then until it returns false.
    void play(std::deque<ScenarioShot> shots, const std::function<bool()>& watch = {}) {
        auto* driver = &engine.scenes().activeScene().createObject("Player").addComponent<MatchDriver>(
            report, [shots]() mutable -> std::optional<ScenarioShot> {
                if (shots.empty()) return std::nullopt;
                ScenarioShot next = shots.front();
                shots.pop_front();
                return next;
            });
        const CueController* cue = balls()[0]->getComponent<CueController>();
        bool struck = false;
        for (int i = 0; i < 60 * 60 && !driver->finished(); ++i) {
            engine.runFrame();
            struck = struck || cue->ballsInMovement;
            if (struck && watch && !watch()) return;
        }
    }
    std::ostringstream lines;
    MatchReport report{lines};
};

}  // namespace pool::game::testing
