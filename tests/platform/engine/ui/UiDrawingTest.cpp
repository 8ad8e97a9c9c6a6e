// What canvases draw, read back from the offscreen software renderer.

#include "../render/PixelMatchers.h"
#include "UiFixture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/RectMask.h"

namespace pool::engine::ui {
namespace {

// 480x270 pixels: a quarter of the 1920x1080 canvas in each direction.
class UiDrawingTest : public UiFixture {
  protected:
    UiDrawingTest() : UiFixture(RenderSettings{RenderSettings::Target::Offscreen, {480, 270}}) {
        // Black marks the pixels that no element covered; the tests below read it as "nothing
        // drawn here".
        scene().createObject("Main Camera").addComponent<Camera>().backgroundColor = Color::black();
    }
    // The capture has to be asked for before the frame that fills it. The callback writes to a
    // local by reference, so frame() must run it before this returns.
    engine::Image shot() {
        engine::Image out;
        render.captureNextFrame([&](const engine::Image& i) { out = i; });
        frame();
        return out;
    }
    /// The pixel at canvas units (x, y) from the lower left.
    static Color at(const engine::Image& image, float x, float y) {
        // Image rows count down from the top while canvas units count up, hence the flip: (420,
        // 220) is column 105, row 270 - 55 - 1 = 214.
        return image.pixel(static_cast<int>(x / 4), static_cast<int>(270 - y / 4 - 1));
    }
};

TEST_F(UiDrawingTest, ImagesFillTheirRectangleScaledToTheScreen) {
    image(element("Red", {400, 200, 400, 200}), Color::red());
    engine::Image s = shot();
    // Each point lies 20 units, or 5 pixels, from the nearest edge, so rounding at the border
    // cannot change the result.
    EXPECT_THAT(at(s, 420, 220), ColorNear(Color::red()));
    EXPECT_THAT(at(s, 780, 380), ColorNear(Color::red()));
    EXPECT_THAT(at(s, 820, 300), ColorNear(Color::black()));
    EXPECT_THAT(at(s, 600, 180), ColorNear(Color::black()));
}

// The centre is (1000, 600), and each probe lies 100 units from it both ways, in the middle of its
// quarter and far from the edges of the fill. Clockwise from the top the quarters are upper right,
// lower right, lower left, upper left, so 0.75 leaves only the upper left empty.
TEST_F(UiDrawingTest, ARadialFillFromTheTopClockwiseShowsItsPartOnly) {
    Image& clock = image(element("Clock", {800, 400, 400, 400}), Color::green());
    clock.type = Image::Type::Filled;
    clock.fillMethod = Image::FillMethod::Radial360;
    clock.fillOrigin = static_cast<int>(Image::Origin360::Top);
    clock.fillAmount = 0.25f;  // the quarter from 12 to 3 o'clock
    engine::Image s = shot();
    EXPECT_THAT(at(s, 1100, 700), ColorNear(Color::green()));  // upper right
    EXPECT_THAT(at(s, 900, 700), ColorNear(Color::black()));   // upper left
    EXPECT_THAT(at(s, 1100, 500), ColorNear(Color::black()));  // lower right

    clock.fillAmount = 0.75f;
    s = shot();
    EXPECT_THAT(at(s, 1100, 500), ColorNear(Color::green()));
    EXPECT_THAT(at(s, 900, 500), ColorNear(Color::green()));
    EXPECT_THAT(at(s, 900, 700), ColorNear(Color::black()));

    clock.fillClockwise = false;
    clock.fillAmount = 0.25f;
    s = shot();
    EXPECT_THAT(at(s, 900, 700), ColorNear(Color::green()));
    EXPECT_THAT(at(s, 1100, 700), ColorNear(Color::black()));

    // This point was green in the shot before, so black shows that a zero amount draws nothing.
    clock.fillAmount = 0;
    EXPECT_THAT(at(shot(), 900, 700), ColorNear(Color::black()));
}

TEST_F(UiDrawingTest, TextLeavesInkInsideItsRectangleInItsColour) {
    GameObject& o = element("Label", {200, 200, 800, 200});
    auto& t = o.addComponent<Text>();
    t.text = "WWWW";
    t.fontSize = 120;
    t.color = Color::white();
    t.alignment = Text::Alignment::MiddleCenter;
    engine::Image s = shot();
    int ink = 0, outside = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            // Faint, smoothed edges of the letters are below half and count neither as ink nor as
            // outside.
            if (s.pixel(x, y).r < 0.5f) continue;
            // The label's canvas area divided by 4: x 200..1000 becomes columns 50..249, and y
            // 200..400 becomes rows 170..219 from the top.
            bool inside = x >= 50 && x < 250 && y >= 270 - 100 && y < 270 - 50;
            (inside ? ink : outside)++;
        }
    // Without a minimum of ink, an empty picture would also pass the check for nothing outside.
    EXPECT_GT(ink, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiDrawingTest, AMaskClipsItsChildrenButNotItself) {
    GameObject& mask = element("Mask", {400, 400, 200, 200});
    image(mask, Color::blue());
    mask.addComponent<RectMask>();
    // Relative to the mask this spans x 200..800 and y 450..550 on the canvas. The mask covers x
    // 400..600, so (300, 500) is cut off, and (500, 420) lies below the strip and shows the mask's
    // own blue.
    image(element("Wide", {-200, 50, 600, 100}, &mask), Color::red());
    engine::Image s = shot();
    EXPECT_THAT(at(s, 500, 500), ColorNear(Color::red()));
    EXPECT_THAT(at(s, 300, 500), ColorNear(Color::black()));
    EXPECT_THAT(at(s, 500, 420), ColorNear(Color::blue()));
}

}  // namespace
}  // namespace pool::engine::ui
