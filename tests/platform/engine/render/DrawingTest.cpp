// What the offscreen software renderer draws: colours at chosen pixels of small scenes.

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/BallRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/SpriteRenderer.h"

#include "PixelMatchers.h"

#include <gtest/gtest.h>

#include <optional>

namespace pool::engine {
namespace {

// 160x120 pixels showing 16x12 world units: 10 pixels a unit, the world origin in the middle.
class DrawingTest : public ::testing::Test {
  protected:
    // Engine is declared before render, so it exists by the time addSystem hands back the
    // reference kept here. The camera object belongs to the active scene; the fixture only points
    // at it.
    DrawingTest()
        : render(engine.addSystem<RenderSystem>(
              engine, RenderSettings{RenderSettings::Target::Offscreen, {160, 120}})) {
        GameObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        // The camera looks along +z, so a smaller z is nearer. The nearest thing drawn in these
        // tests stands at z -6, which still leaves it in front of the camera.
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<Camera>();
        // This is half the visible height: 12 units over 120 pixels give the 10 pixels a unit that
        // `at` relies on. Change one and the other must follow.
        camera->orthographicSize = 6;
        camera->backgroundColor = Color::black();
    }
    Scene& scene() { return engine.scenes().activeScene(); }
    static std::shared_ptr<Texture> solid(Color c, int w = 4, int h = 4) {
        return Texture::fromImage(Image(w, h, c));
    }
    SpriteRenderer& sprite(const char* name, Color c, Vector3 position, Vector3 size) {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = Sprite::of(solid(c));
        r.size = size;
        return r;
    }
    /// Draws one frame and returns its pixels; `at` takes world points.
    Image frame() {
        std::optional<Image> shot;
        // The capture has to be asked for before the frame runs. If the callback is not called,
        // shot stays empty and the caller gets an empty Image, which the width check in the first
        // test would catch.
        render.captureNextFrame([&](const Image& i) { shot = i; });
        engine.runFrame();
        return shot.value_or(Image());
    }
    static Color at(const Image& image, float worldX, float worldY) {
        // Image rows count downwards, so world y is subtracted: the world point (2, 1) is pixel
        // (100, 50).
        return image.pixel(static_cast<int>(80 + worldX * 10), static_cast<int>(60 - worldY * 10));
    }

    Engine engine;
    RenderSystem& render;
    Camera* camera = nullptr;
};

TEST_F(DrawingTest, ClearsToTheCameraBackgroundAndPlacesSpritesInWorldUnits) {
    camera->backgroundColor = Color::fromBytes(10, 20, 30);
    sprite("red", Color::red(), {2, 1}, {4, 2});  // covers x 0..4, y 0..2
    Image image = frame();
    ASSERT_EQ(image.width(), 160);
    EXPECT_THAT(at(image, 2, 1), ColorNear(Color::red()));
    // One pixel inside the right edge, which is at pixel 120; the next check, at pixel 122, is
    // already background.
    EXPECT_THAT(at(image, 3.9f, 1.9f), ColorNear(Color::red()));
    EXPECT_THAT(at(image, 4.2f, 1), ColorNear(Color::fromBytes(10, 20, 30)));
    EXPECT_THAT(at(image, 2, -0.3f), ColorNear(Color::fromBytes(10, 20, 30)));
}

TEST_F(DrawingTest, SortingLayerBeatsOrderAndOrderBeatsDepth) {
    render.sortingLayers().setLayers({"Default", "tableLayer", "ui"});
    auto& back = sprite("back", Color::red(), {0, 0, -5}, {4, 4});
    back.sortingLayerName = "ui";
    auto& front = sprite("front", Color::green(), {0, 0, 0}, {4, 4});
    front.sortingLayerName = "tableLayer";
    front.sortingOrder = 10;
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color::red()));  // the later layer wins whatever its order

    back.sortingLayerName = "tableLayer";
    back.sortingOrder = 11;
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color::red()));  // same layer: the higher order
    // With layer and order equal, depth decides: green moves to z -6, just in front of red at -5.
    back.sortingOrder = 10;
    front.transform().setPosition({0, 0, -6});
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color::green()));  // same order: the nearer (smaller z)
}

TEST_F(DrawingTest, TintAlphaBlendsOverWhatIsBehind) {
    sprite("white", Color::white(), {0, 0, 1}, {4, 4});
    auto& over = sprite("over", Color::blue(), {0, 0, 0}, {4, 4});
    // Half of blue over white gives 0 * 0.5 + 1 * 0.5 = 0.5 for red and green, while blue stays 1.
    over.color = Color::white().withAlpha(0.5f);
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color(0.5f, 0.5f, 1, 1)));
}

TEST_F(DrawingTest, RotationAndPivotTurnTheSpriteAboutItsPivot) {
    auto& r = sprite("bar", Color::red(), {0, 0}, {4, 1});
    // Unturned, the bar covers x 0..4 and y -0.5..0.5; turned, it covers x -0.5..0.5 and y 0..4.
    // The two black points are where it would reach if it had not turned, at (2, 0), or had turned
    // about its centre, at (0, -1).
    r.sprite.pivot = {0, 0.5f};                             // the left end stands on the position
    r.transform().setRotation(Quaternion::fromEulerZ(90));  // now it points up
    Image image = frame();
    EXPECT_THAT(at(image, 0, 3), ColorNear(Color::red()));
    EXPECT_THAT(at(image, 2, 0), ColorNear(Color::black()));
    EXPECT_THAT(at(image, 0, -1), ColorNear(Color::black()));
}

TEST_F(DrawingTest, ADisabledRendererOrInactiveObjectDrawsNothing) {
    auto& r = sprite("red", Color::red(), {0, 0}, {4, 4});
    r.setEnabled(false);
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color::black()));
    // Enabled again first, so that the second black frame can come from the inactive object alone.
    r.setEnabled(true);
    r.gameObject().setActive(false);
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color::black()));
}

TEST_F(DrawingTest, ATextureRedrawnInMemoryIsUploadedAgain) {
    auto& r = sprite("pic", Color::red(), {0, 0}, {4, 4});
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color::red()));
    // The texture object stays the same and has already been drawn once, so the renderer must
    // notice the new pixels and not reuse what it uploaded for the first frame.
    r.sprite.texture->setImage(Image(4, 4, Color::green()));
    EXPECT_THAT(at(frame(), 0, 0), ColorNear(Color::green()));
}

TEST_F(DrawingTest, LinesHaveTheirWidthInWorldUnitsAndFollowTheirPoints) {
    GameObject& o = scene().createObject("Line");
    auto& line = o.addComponent<LineRenderer>();
    // With width 1 the first segment covers y -0.5..0.5, and the second, upright at x 5, covers x
    // 4.5..5.5.
    line.setPositions({{-5, 0, -3}, {5, 0, -3}, {5, 4, -3}});
    line.setWidth(1);
    line.setColor(Color::green());
    Image image = frame();
    EXPECT_THAT(at(image, 0, 0.3f), ColorNear(Color::green()));
    EXPECT_THAT(at(image, 0, 0.8f), ColorNear(Color::black()));
    EXPECT_THAT(at(image, 5.2f, 2), ColorNear(Color::green()));     // the second segment
    EXPECT_THAT(at(image, 4.8f, 0.2f), ColorNear(Color::green()));  // the mitred corner has no gap

    // The object stood at the origin until now, so its position would have made no difference.
    // From here the points are relative to it, and the first segment drops from y 0 to y -3.
    line.useWorldSpace = false;
    o.transform().setPosition({0, -3});
    image = frame();
    EXPECT_THAT(at(image, 0, -3), ColorNear(Color::green()));
    EXPECT_THAT(at(image, 0, 0), ColorNear(Color::black()));
}

/// A ball picture with a different colour in each part, to tell which side faces the camera.
Image quarters() {
    Image image(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            bool front = x >= 16 && x < 48;  // the middle half of the longitudes faces the camera at rest
            // Row 0 is the top of the picture, so y below 16 is the upper half of the ball.
            image.setPixel(
                x, y,
                y < 16 ? (front ? Color::red() : Color::blue()) : (front ? Color::green() : Color::white()));
        }
    return image;
}

TEST_F(DrawingTest, TheBallShowsThePartOfItsPictureThatFacesTheCamera) {
    GameObject& o = scene().createObject("Ball1");
    auto& ball = o.addComponent<BallRenderer>();
    ball.picture = Texture::fromImage(quarters());
    ball.radius = 3;
    // Without shading the picture's colours arrive unchanged and can be compared directly.
    ball.shading = 0;
    Image image = frame();
    EXPECT_THAT(at(image, 0, 1.5f), ColorNear(Color::red()));     // upper half of the front
    EXPECT_THAT(at(image, 0, -1.5f), ColorNear(Color::green()));  // lower half of the front
    EXPECT_THAT(at(image, 3.5f, 0), ColorNear(Color::black()));   // outside the disc

    // Half a turn about the vertical axis of the screen brings the back round.
    o.transform().setRotation(Quaternion::angleAxis(180, Vector3::up()));
    // The turn swaps front and back but keeps the top up: red gives way to blue, green to white.
    image = frame();
    EXPECT_THAT(at(image, 0, 1.5f), ColorNear(Color::blue()));
    EXPECT_THAT(at(image, 0, -1.5f), ColorNear(Color::white()));

    // A quarter turn about the view axis lays the picture on its side.
    o.transform().setRotation(Quaternion::fromEulerZ(90));
    // This rotation replaces the half turn, so the front faces the camera again. Turning it
    // counterclockwise carries the red top to the left and the green bottom to the right.
    image = frame();
    EXPECT_THAT(at(image, -1.5f, 0), ColorNear(Color::red()));
    EXPECT_THAT(at(image, 1.5f, 0), ColorNear(Color::green()));
}

TEST_F(DrawingTest, BallShadingDarkensTheRimAwayFromTheLight) {
    auto& ball = scene().createObject("Ball").addComponent<BallRenderer>();
    ball.picture = Texture::fromImage(Image(8, 4, Color::white()));
    ball.radius = 4;
    Image image = frame();
    // The rim point is about 3.81 units from the centre, just inside the radius of 4, so it shows
    // shaded ball and not the black background.
    Color lit = at(image, -1, 1.5f), rim = at(image, 3.5f, -1.5f);
    EXPECT_GT(lit.r, rim.r + 0.2f);
}

TEST_F(DrawingTest, ABallRepaintsWhenItsLightSizeOrPlaceChanges) {
    GameObject& o = scene().createObject("Ball");
    auto& ball = o.addComponent<BallRenderer>();
    ball.picture = Texture::fromImage(Image(8, 4, Color::white()));
    ball.radius = 2;
    Image image = frame();
    // The point is about 1.84 units out, within the radius of 2. Shading is at its default here,
    // and the picture is white, so any darkening comes from the light.
    EXPECT_LT(at(image, 1.3f, -1.3f).r, 0.8f);  // the shaded rim

    ball.shading = 0;
    image = frame();
    EXPECT_THAT(at(image, 1.3f, -1.3f), ColorNear(Color::white()));
    // This pixel is outside radius 2 but inside radius 3, so it turns from black to white when the
    // ball grows and shows that the old disc is not reused.
    EXPECT_THAT(at(image, 2.6f, 0), ColorNear(Color::black()));

    ball.radius = 3;
    image = frame();
    EXPECT_THAT(at(image, 2.6f, 0), ColorNear(Color::white()));

    // The centre falls between pixels, and the ball spans x -8.35..-2.35, so its left edge is cut
    // off by the screen, which ends at x -8. The checks to the right of it lie 0.4 inside and 0.3
    // outside the rim.
    o.transform().setPosition({-5.35f, 2.45f});
    image = frame();
    EXPECT_THAT(at(image, 0, 0), ColorNear(Color::black()));
    EXPECT_THAT(at(image, -5.35f, 2.45f), ColorNear(Color::white()));
    EXPECT_THAT(at(image, -5.35f + 2.6f, 2.45f), ColorNear(Color::white()));
    EXPECT_THAT(at(image, -5.35f + 3.3f, 2.45f), ColorNear(Color::black()));
}

// A window resized during play: the ball's canvas changes size in both directions, and what is
// drawn is the disc of the new size, with nothing of the old one around it nor cut to a square.
TEST_F(DrawingTest, ABallDrawnAtANewSizeIsAWholeDiscOfThatSize) {
    auto& ball = scene().createObject("Ball").addComponent<BallRenderer>();
    ball.picture = Texture::fromImage(Image(8, 4, Color::white()));
    ball.shading = 0;
    for (float radius : {2.0f, 4.0f, 1.0f, 3.0f}) {
        ball.radius = radius;
        Image image = frame();
        for (auto [dx, dy] : {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}}) {
            EXPECT_THAT(at(image, dx * (radius - 0.3f), dy * (radius - 0.3f)), ColorNear(Color::white()))
                << "radius " << radius << " towards " << dx << "," << dy;
            EXPECT_THAT(at(image, dx * (radius + 0.4f), dy * (radius + 0.4f)), ColorNear(Color::black()))
                << "radius " << radius << " towards " << dx << "," << dy;
        }
        // Inside the square around the disc but outside the disc: no old pixels there.
        EXPECT_THAT(at(image, 0.85f * radius, 0.85f * radius), ColorNear(Color::black())) << "radius " << radius;
    }
}

TEST(SurfaceColorTest, MapsDirectionsOfTheBallsFrameToThePicture) {
    Image picture = quarters();
    // Directions are in the ball's own frame, where -z faces the camera at rest, and they need not
    // be of unit length.
    EXPECT_EQ(BallRenderer::surfaceColor(picture, {0, 0.5f, -1}), Color::red());
    EXPECT_EQ(BallRenderer::surfaceColor(picture, {0, -0.5f, 1}), Color::white());
    EXPECT_EQ(BallRenderer::surfaceColor(picture, {0, 1, -0.01f}), Color::red());  // by the top pole: top row
}

TEST(HeadlessRenderTest, DrawsNothingAndNeedsNoDisplay) {
    Engine engine;
    auto& render = engine.addSystem<RenderSystem>(engine, RenderSettings{});
    bool captured = false;
    // Without a target there are no pixels to hand over, so the request goes unanswered instead of
    // yielding an empty picture.
    render.captureNextFrame([&](const Image&) { captured = true; });
    engine.runFrame();
    EXPECT_EQ(render.painter(), nullptr);
    EXPECT_FALSE(captured);
    // A screen size is reported even when there is no painter.
    EXPECT_EQ(render.screen(), (Screen{1920, 1080}));
}

}  // namespace
}  // namespace pool::engine
