// The pointer's world layer: through the camera to the sprite on top.

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/BallRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace pool::engine {
namespace {

// Asks the input system's pointer which object lies at a screen point, in a scene that is never
// drawn: the renderer has no target, yet its camera and sprites still decide the answer. The
// constructor puts both systems on one engine, and the renderer's world pointer serves the input
// system's lookups. The helpers place objects in world units and turn world points into pointer
// positions, so scenes and questions share one set of coordinates.
class HitTestTest : public ::testing::Test {
  protected:
    HitTestTest()
        : input(engine.addSystem<InputSystem>(engine, false)),
          render(engine.addSystem<RenderSystem>(engine,
                                                RenderSettings{RenderSettings::Target::None, {160, 120}})) {
        GameObject& cam = scene().createObject("Main Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>().orthographicSize = 6;  // 10 pixels a unit
    }
    Scene& scene() { return engine.scenes().activeScene(); }
    GameObject& table() {
        GameObject& o = scene().createObject("Table");
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = Sprite::of(Texture::fromImage(Image(2, 2, Color::green())));
        r.size = Vector3(12, 8);
        return o;
    }
    GameObject& ball(Vector3 at) {
        GameObject& o = scene().createObject("Ball");
        o.transform().setPosition(at);
        auto& r = o.addComponent<BallRenderer>();
        r.picture = Texture::fromImage(Image(2, 2, Color::white()));
        r.radius = 0.5f;
        return o;
    }
    // Pointer positions count upwards from the bottom, unlike image rows, so y is added: the world
    // point (2, 1) becomes (100, 70).
    static Vector3 pixelOf(Vector3 world) { return {80 + world.x * 10, 60 + world.y * 10}; }

    Engine engine;
    InputSystem& input;
    RenderSystem& render;
};

TEST_F(HitTestTest, APressReachesTheTopMostDrawnObjectUnderIt) {
    GameObject& t = table();
    // The negative z puts the ball in front of the table, which lies at z 0 and covers x -6..6, y
    // -4..4.
    GameObject& b = ball({2, 1, -0.24f});
    auto& pointer = input.pointer();
    EXPECT_EQ(pointer.objectAt(pixelOf({2, 1})), &b);
    EXPECT_EQ(pointer.objectAt(pixelOf({2.4f, 1})), &b);
    EXPECT_EQ(pointer.objectAt(pixelOf({2.4f, 1.4f})), &t);  // outside the disc, inside its square
    EXPECT_EQ(pointer.objectAt(pixelOf({-5, 3})), &t);
    EXPECT_EQ(pointer.objectAt(pixelOf({7, 0})), nullptr);
}

TEST_F(HitTestTest, AHitTesterGivenLaterReplacesTheSprites) {
    table();
    struct Fixed : PointerHitTester {
        explicit Fixed(GameObject* o) : object(o) {}
        GameObject* objectAt(Vector3 p) override {
            seen = p;
            return object;
        }
        GameObject* object;
        Vector3 seen;
    };
    GameObject& other = scene().createObject("Collider");
    auto tester = std::make_unique<Fixed>(&other);
    // Taken before the move, which leaves tester null. Read it only while the tester is installed.
    Fixed& fixed = *tester;
    render.worldPointer().setHitTester(std::move(tester));
    // This object has no renderer, so the answer can come from the tester alone.
    EXPECT_EQ(input.pointer().objectAt(pixelOf({1, 2})), &other);
    EXPECT_TRUE(approximately({fixed.seen.x, fixed.seen.y}, {1, 2}));
    render.worldPointer().setHitTester(nullptr);
    EXPECT_EQ(input.pointer().objectAt(pixelOf({1, 2}))->name(), "Table");
}

}  // namespace
}  // namespace pool::engine
