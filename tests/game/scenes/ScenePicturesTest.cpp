/*
 * Loads the offline match scene three times on one engine and checks in the engine's picture store
 * that a load paints the chosen table's picture and keeps it for later loads. The game state is a
 * singleton that outlives a test, so the fixture copies it before each test and puts it back
 * afterwards.
 */
#include "game/app/MatchCommand.h"
#include "game/assets/PictureStore.h"
#include "game/assets/TablePictures.h"
#include "game/scenes/GameScene.h"
#include "game/state/GameManager.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using namespace engine;

struct ScenePicturesTest : ::testing::Test {
    Engine engine;
    GameManagerData saved = GameManager::Instance();
    // The cast assigns the data part alone, back to what it was when the fixture was built.
    ~ScenePicturesTest() override { static_cast<GameManagerData&>(GameManager::Instance()) = saved; }

    void loadMatch(int table) {
        prepareOfflineMatch(table);
        engine.scenes().loadScene(std::string(kGameScene));
        engine.runFrame();
        engine.runFrame();
    }
};

TEST_F(ScenePicturesTest, AMatchPaintsOnlyItsTableAndTheNextLoadPaintsNothing) {
    addEngineSystems(engine, EngineSetup{});
    registerMatchScenes(engine);
    loadMatch(4);
    auto& store = assets::PictureStore::of(engine);
    for (int t = 0; t < assets::tableCount(); ++t) EXPECT_EQ(store.holds("table" + std::to_string(t)), t == 4) << t;
    auto* table = engine.scenes().activeScene().find("Table")->getComponent<SpriteRenderer>();
    auto* downside = engine.scenes().activeScene().find("downside")->getComponent<SpriteRenderer>();
    EXPECT_EQ(table->sprite.texture, store.table(4));
    EXPECT_EQ(downside->sprite.texture, store.table(4));

    const int painted = store.paintedCount();
    loadMatch(4);
    // Loading table 4 again must leave the count as it was; table 7 may then add exactly one.
    EXPECT_EQ(store.paintedCount(), painted);
    loadMatch(7);  // another table: that one picture more
    EXPECT_EQ(store.paintedCount(), painted + 1);
    EXPECT_TRUE(store.holds("table7"));
}

}  // namespace
}  // namespace pool::game
