// A press through the camera reaches the collider under it, nearest first; sprites without a
// collider still take presses where no collider is.

#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace pool::engine {
namespace {

class PressProbe : public Component {
  public:
    void onPointerDown(const PointerEvent&) override { ++presses; }
    int presses = 0;
};

// 1920x1080 pixels over 19.2x10.8 units: 100 pixels a unit, the world origin in the middle.
class PointerToColliderTest : public ::testing::Test {
  protected:
    PointerToColliderTest() {
        addEngineSystems(engine, EngineSetup{.mode = EngineSetup::Mode::Headless, .size = {1920, 1080}});
        Scene& scene = engine.scenes().activeScene();
        GameObject& cam = scene.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>().orthographicSize = 5.4f;

        GameObject& table = scene.createObject("Table");
        table.transform().setPosition({0, 0, 1});
        table.addComponent<BoxCollider>(BoxColliderDef{.size = {16, 8, 1}});
        table_ = &table.addComponent<PressProbe>();

        GameObject& ball = scene.createObject("Ball");
        ball.transform().setPosition({2, 1, -0.24f});
        ball.addComponent<SphereCollider>(SphereColliderDef{.radius = 0.18f});
        ball_ = &ball.addComponent<PressProbe>();

        GameObject& badge = scene.createObject("Badge");  // drawn only, beside the table
        badge.transform().setPosition({9, 0, 0});
        auto& sprite = badge.addComponent<SpriteRenderer>();
        sprite.sprite = Sprite::of(Texture::fromImage(Image(2, 2, Color::red())));
        sprite.size = Vector3(1, 1);
        badge_ = &badge.addComponent<PressProbe>();
        engine.runFrame();
    }

    void press(Vector3 pixel) {
        engine.system<InputSystem>()->queue(InputEvent::pointerDown(pixel));
        engine.runFrame();
        engine.system<InputSystem>()->queue(InputEvent::pointerUp(pixel));
        engine.runFrame();
    }

    Engine engine;
    PressProbe* table_ = nullptr;
    PressProbe* ball_ = nullptr;
    PressProbe* badge_ = nullptr;
};

TEST_F(PointerToColliderTest, ThePressReachesTheNearestColliderUnderThePointer) {
    press({1160, 640});  // world (2, 1): the ball lies over the table
    EXPECT_EQ(ball_->presses, 1);
    EXPECT_EQ(table_->presses, 0);
    press({560, 340});  // world (-4, -2): the table alone
    EXPECT_EQ(table_->presses, 1);
    EXPECT_EQ(ball_->presses, 1);
}

TEST_F(PointerToColliderTest, ASpriteWithoutAColliderStillTakesPressesWhereNoColliderIs) {
    press({1860, 540});  // world (9, 0)
    EXPECT_EQ(badge_->presses, 1);
    EXPECT_EQ(table_->presses, 0);
}

}  // namespace
}  // namespace pool::engine
