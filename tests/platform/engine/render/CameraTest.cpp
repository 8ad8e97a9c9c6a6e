// The orthographic camera's mapping between screen pixels and the table's world units.

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace pool::engine {
namespace {

// Checks the conversion between pixels and world units, and which camera counts as the main one.
// The parameterised tests pass a Screen explicitly, so they need no render system, and repeat for
// several window shapes. A screen point's z is its distance in front of the camera, which looks
// along +z.
class CameraTest : public ::testing::TestWithParam<Screen> {
  protected:
    Camera& makeCamera(float size, Vector3 position) {
        GameObject& o = engine.scenes().activeScene().createObject("Main Camera");
        o.transform().setPosition(position);
        Camera& camera = o.addComponent<Camera>();
        camera.orthographicSize = size;
        return camera;
    }
    Engine engine;
};

TEST_P(CameraTest, ScreenToWorldAndBackRoundTrips) {
    Screen screen = GetParam();
    Camera& camera = makeCamera(5.4f, {1.5f, -2, -10});
    // The corner, the middle, and a point that lies above the shorter windows, so the mapping must
    // not clamp to the screen. Its z of 3 must survive the round trip as well.
    const Vector3 points[] = {{0, 0, 10}, {screen.width / 2.0f, screen.height / 2.0f, 10}, {17, 900, 3}};
    for (Vector3 p : points) {
        Vector3 back = camera.worldToScreenPoint(camera.screenToWorldPoint(p, screen), screen);
        EXPECT_TRUE(approximately(back, p, 1e-2f)) << back << " vs " << p;
    }
    Vector3 world{3.25f, 0.5f, 0};
    EXPECT_TRUE(
        approximately(camera.screenToWorldPoint(camera.worldToScreenPoint(world, screen), screen), world));
}

TEST_P(CameraTest, TheScreenShowsTwiceTheOrthographicSizeFromBottomToTop) {
    Screen screen = GetParam();
    Camera& camera = makeCamera(4, {2, 3, -10});
    Vector3 bottom = camera.screenToWorldPoint({0, 0, 10}, screen);
    Vector3 top = camera.screenToWorldPoint({0, static_cast<float>(screen.height), 10}, screen);
    EXPECT_FLOAT_EQ(top.y - bottom.y, 8);
    EXPECT_FLOAT_EQ(camera.visibleHeight(), 8);
    Vector3 middle = camera.screenToWorldPoint({screen.width / 2.0f, screen.height / 2.0f, 10}, screen);
    EXPECT_TRUE(approximately(middle, {2, 3, 0}));  // the camera's own point, 10 units in front of it
    Vector3 right = camera.screenToWorldPoint({static_cast<float>(screen.width), 0, 10}, screen);
    // Width follows from the fixed height: 8 * 1920 / 1080 is about 14.2 units, while the 800x1280
    // portrait window shows just 5.
    EXPECT_NEAR(right.x - bottom.x, 8 * screen.aspect(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CameraTest,
                         ::testing::Values(Screen{1920, 1080}, Screen{1280, 720}, Screen{800, 1280},
                                           Screen{1001, 333}));

TEST(CameraMainTest, PrefersTheCameraTaggedMainCamera) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& other = scene.createObject("Other").addComponent<Camera>();
    // Without a tagged camera, an untagged one serves.
    EXPECT_EQ(Camera::main(engine), &other);
    GameObject& tagged = scene.createObject("Main Camera");
    tagged.setTag("MainCamera");
    Camera& main = tagged.addComponent<Camera>();
    // The tag wins although this camera was created later.
    EXPECT_EQ(Camera::main(engine), &main);
    tagged.setActive(false);
    // An inactive object is passed over even with the tag, so the choice falls back again.
    EXPECT_EQ(Camera::main(engine), &other);
}

TEST(CameraMainTest, ConvertsThroughTheRenderSystemsScreen) {
    Engine engine;
    engine.addSystem<RenderSystem>(engine, RenderSettings{RenderSettings::Target::None, {200, 100}});
    Camera& camera = engine.scenes().activeScene().createObject("cam").addComponent<Camera>();
    camera.orthographicSize = 1;  // 50 pixels a unit
    // This overload takes no Screen and uses the 200x100 given to the render system. The pixel is
    // (50, 25) from the centre (100, 50), hence (1, 0.5) units; z = 0 is the camera's own depth.
    EXPECT_TRUE(approximately(camera.screenToWorldPoint({150, 75, 0}), {1, 0.5f, 0}));
}

}  // namespace
}  // namespace pool::engine
