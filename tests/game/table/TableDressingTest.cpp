/*
 * Checks the components that dress the table scene by building a small scene in a headless engine
 * and reading the result back from its renderers, camera and transforms. A test hands a builder
 * lambda to the fixture, which registers it, loads it and runs one frame, so the components have
 * been through a frame before the expectations are read. The lambdas store raw pointers to what
 * they create; these are read while the fixture's engine is alive. The first test needs no engine
 * and checks the size formula alone.
 */
#include "game/state/GameManager.h"
#include "game/table/CameraAdjustSize.h"
#include "game/table/CueHideSetColor.h"
#include "game/table/SetTableTexture.h"
#include "game/table/lockHandRotation.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using namespace pool::engine;

// A headless engine with one scene built by the test; the game state's table number is restored.
struct TableDressingTest : ::testing::Test {
    Engine engine;
    // Read before the test body can change the singleton, which outlives the fixture; the
    // destructor puts it back even when an assertion ends the test early.
    int savedTable = GameManager::Instance().tableNumber;
    ~TableDressingTest() override { GameManager::Instance().tableNumber = savedTable; }

    /// A scene of the match camera alone, started.
    Camera* buildAdjustedCamera() {
        // The builder writes this local through a reference, so it must not run again after the
        // function has returned.
        Camera* camera = nullptr;
        build([&](Scene& s) {
            GameObject& cam = s.createObject("Main Camera");
            cam.setTag("MainCamera");
            camera = &cam.addComponent<Camera>();
            cam.addComponent<CameraAdjustSize>();
        });
        return camera;
    }
    void build(SceneManager::Builder builder) {
        engine.scenes().registerScene("T", std::move(builder));
        engine.scenes().loadScene("T");
        engine.runFrame();
    }
};

TEST(CameraAdjustSize, KeepsTheTableWidthOnAnyScreenAndItsHeightOnAWideOne) {
    // On 1920x1080 this is 14.2 * 1080 / 1920 * 0.6 = 4.7925; narrower screens give more, such as
    // 6.39 at 1024x768.
    EXPECT_NEAR(orthographicSizeFor(14.2f, 1920, 1080), 4.7925f, 1e-4f);
    EXPECT_NEAR(orthographicSizeFor(14.2f, 1080, 1920), 14.2f * 1920 / 1080 * 0.6f, 1e-4f);
    EXPECT_NEAR(orthographicSizeFor(14.2f, 1024, 768), 14.2f * 768 / 1024 * 0.6f, 1e-4f);
    EXPECT_NEAR(orthographicSizeFor(14.2f, 800, 600), 14.2f * 600 / 800 * 0.6f, 1e-4f);
    // The width rule alone would give about 3.59 here, so the size stops falling at the 16:9
    // value.
    EXPECT_NEAR(orthographicSizeFor(14.2f, 2560, 1080), 4.7925f, 1e-4f);  // 21:9: the 16:9 height
    EXPECT_NEAR(orthographicSizeFor(14.2f, 1600, 500), 4.7925f, 1e-4f);
}

TEST_F(TableDressingTest, CameraSizeFollowsTheWindowWhenItChangesSize) {
    auto& render = engine.addSystem<RenderSystem>(engine, RenderSettings{RenderSettings::Target::None, {1920, 1080}});
    Camera* camera = buildAdjustedCamera();
    EXPECT_NEAR(camera->orthographicSize, 4.7925f, 1e-4f);
    render.resize({1024, 768});
    engine.runFrame();
    EXPECT_NEAR(camera->orthographicSize, 14.2f * 768 / 1024 * 0.6f, 1e-4f);
    // Returning to the first size shows that 6.39 goes back to 4.7925, with no drift from scaling
    // the current value.
    render.resize({1920, 1080});
    engine.runFrame();
    EXPECT_NEAR(camera->orthographicSize, 4.7925f, 1e-4f);
}

TEST_F(TableDressingTest, CameraSizeIsSetAtSceneStart) {
    Camera* camera = buildAdjustedCamera();
    EXPECT_NEAR(camera->orthographicSize, 4.7925f, 1e-4f);  // the headless screen is 1920x1080
}

TEST_F(TableDressingTest, TablePictureFollowsTheTableNumber) {
    GameManager::Instance().tableNumber = 2;
    SpriteRenderer* table = nullptr;
    SpriteRenderer* downside = nullptr;
    std::vector<std::shared_ptr<Texture>> textures;
    build([&](Scene& s) {
        GameObject& down = s.createObject("downside");
        downside = &down.addComponent<SpriteRenderer>();
        GameObject& t = s.createObject("Table");
        table = &t.addComponent<SpriteRenderer>();
        auto& dress = t.addComponent<SetTableTexture>();
        for (int i = 0; i < 4; ++i) {
            // The expectations compare texture pointers, so the test keeps its own list of them;
            // table number 2 is a zero-based index and picks the third.
            textures.push_back(std::make_shared<Texture>(Image(i + 1, 1)));
            dress.sprites.push_back(Sprite::of(textures.back()));
        }
        dress.downside = &down;
    });
    EXPECT_EQ(table->sprite.texture, textures[2]);
    EXPECT_EQ(downside->sprite.texture, textures[2]);
}

TEST_F(TableDressingTest, MaskTakesTheBackgroundAndTheHandStaysUpright) {
    SpriteRenderer* mask = nullptr;
    GameObject* hand = nullptr;
    GameObject* parent = nullptr;
    build([&](Scene& s) {
        GameObject& cam = s.createObject("Main Camera");
        // The alpha of 0.5 is there to show that the mask takes only red, green and blue and stays
        // opaque.
        cam.addComponent<Camera>().backgroundColor = Color{0.2f, 0.3f, 0.4f, 0.5f};
        GameObject& m = s.createObject("CueHide");
        mask = &m.addComponent<SpriteRenderer>();
        m.addComponent<CueHideSetColor>();
        parent = &s.createObject("Cue");
        hand = &s.createObject("Hand", &parent->transform());
        hand->addComponent<lockHandRotation>();
    });
    EXPECT_EQ(mask->color, (Color{0.2f, 0.3f, 0.4f, 1}));
    // The hand is a child of the cue, so without a correction in the next frame it would turn to
    // 40 degrees too.
    parent->transform().setRotation(Quaternion::fromEulerZ(40));
    engine.runFrame();
    EXPECT_NEAR(hand->transform().eulerAngles().z, 0, 1e-3f);
}

}  // namespace
}  // namespace pool::game
