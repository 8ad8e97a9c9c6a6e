// The headless physics scene, run through a real engine on the virtual clock.

#include "game/app/PhysicsDemoScene.h"

#include "platform/engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

TEST(PhysicsDemoScene, TheBreakMakesContactsAndEveryBallComesToRest) {
    engine::Engine engine;
    auto report = registerPhysicsDemoScene(engine);
    // No addEngineSystems call is made here, so the physics system must already be present once
    // the scene is registered. A fatal check stops the test before the scene runs without it.
    ASSERT_NE(engine.system<engine::PhysicsWorld>(), nullptr);
    engine.scenes().loadScene(kPhysicsDemoScene);
    engine.run(600);  // ten seconds of game time

    EXPECT_TRUE(report->started);
    EXPECT_EQ(report->balls, 7);
    EXPECT_GT(report->ballContacts, 3);
    EXPECT_GT(report->cushionContacts, 0);
    // The report holds a frame number once the balls rest; a negative value fails here.
    EXPECT_GE(report->restedAtFrame, 0);
    EXPECT_NE(report->summary().find("all at rest"), std::string::npos);
}

TEST(PhysicsDemoScene, TwoRunsAreTheSame) {
    // Each run builds its own engine, so equal summaries cannot come from state carried over in a
    // shared one.
    auto run = [] {
        engine::Engine engine;
        auto report = registerPhysicsDemoScene(engine);
        engine.scenes().loadScene(kPhysicsDemoScene);
        engine.run(600);
        return report->summary();
    };
    EXPECT_EQ(run(), run());
}

TEST(PhysicsDemoScene, ReportsThatItDidNotRunWhenNotLoaded) {
    engine::Engine engine;
    auto report = registerPhysicsDemoScene(engine);
    // Frames run, but the registered scene is never loaded, so the report must keep its initial
    // state.
    engine.run(2);
    EXPECT_FALSE(report->started);
    EXPECT_EQ(report->summary(), "physics demo: not run");
}

}  // namespace
}  // namespace pool::game
