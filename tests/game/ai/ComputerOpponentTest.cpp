#include "game/ai/ComputerOpponent.h"
#include "game/app/MatchCommand.h"
#include "game/scenes/GameScene.h"
#include "game/state/GameManager.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pool::game {
namespace {

using namespace engine;

// Matches on the virtual clock in one headless engine (its pictures painted once); the game
// state is restored.
struct ComputerMatch : ::testing::Test {
    GameManagerData saved = GameManager::Instance();
    Engine engine;
    ComputerMatch() { addEngineSystems(engine, EngineSetup{}); }
    ~ComputerMatch() override { static_cast<GameManagerData&>(GameManager::Instance()) = saved; }

    // The demo player (at `playerOneLevel`) against the computer (at `computerLevel`).
    DemoResult play(std::uint32_t seed, int playerOneLevel, int computerLevel, std::string* lines = nullptr) {
        std::ostringstream out;
        DemoResult result = playDemo(engine, DemoSettings{seed, std::nullopt, computerLevel, playerOneLevel}, out);
        if (lines) *lines = out.str();
        return result;
    }
};

struct ComputerAtEachLevel : ComputerMatch, ::testing::WithParamInterface<int> {};

TEST_P(ComputerAtEachLevel, FinishesAMatch) {
    std::string lines;
    DemoResult result = play(7, 0, GetParam(), &lines);
    EXPECT_EQ(result.exitCode, 0) << lines;
    EXPECT_NE(result.winner, 0) << lines;
    // The computer made shots of its own, through the same strike as the player.
    EXPECT_NE(lines.find(R"("event":"strike","player":2)"), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(Levels, ComputerAtEachLevel, ::testing::Values(1, 2, 3));

TEST_F(ComputerMatch, TheStrongestLevelWinsMostMatchesAgainstTheWeakest) {
    int strongWins = 0, matches = 0;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        // Each seat once: player 1 breaks.
        strongWins += play(seed, 3, 1).winner == 1;
        strongWins += play(seed, 1, 3).winner == 2;
        matches += 2;
    }
    EXPECT_GE(strongWins, 5) << "of " << matches;
}

TEST_F(ComputerMatch, TheMatchSceneHasAComputerPlayerOnlyAgainstTheComputer) {
    registerMatchScenes(engine);
    for (int level : {0, 2}) {
        prepareComputerMatch(0, level);
        engine.scenes().loadScene(std::string(kGameScene));
        engine.runFrame();
        GameObject* computer = engine.scenes().activeScene().find("ComputerPlayer");
        ASSERT_EQ(computer != nullptr, level > 0) << level;
        if (computer) EXPECT_EQ(computer->getComponent<ComputerOpponent>()->level, level);
    }
}

TEST_F(ComputerMatch, TheDevicePointerIsHeldOnlyOnTheComputersTurn) {
    registerMatchScenes(engine);
    prepareComputerMatch(0, 3);
    GameManager::Instance().playerTime = 3;  // a short clock for player 1, whom nobody plays
    engine.scenes().loadScene(std::string(kGameScene));
    auto* input = engine.system<InputSystem>();
    bool heldOnPlayerOne = false, heldOnComputer = false;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        engine.runFrame();
        const GameManager& gm = GameManager::Instance();
        if (gm.offlinePlayerTurn == 1 && !input->devicePointerHeld()) continue;
        (gm.offlinePlayerTurn == 1 ? heldOnPlayerOne : heldOnComputer) |= input->devicePointerHeld();
    }
    // Nobody plays player 1 here: the turn passes to the computer only when player 1's clock runs out.
    EXPECT_TRUE(heldOnComputer);
    EXPECT_FALSE(heldOnPlayerOne);
}

}  // namespace
}  // namespace pool::game
