// Where anchors, pivot, size, position and scale put a UI element.

#include "UiFixture.h"

#include <optional>

namespace pool::engine::ui {
namespace {

// Checks layout arithmetic against rectangles worked out by hand, with y growing upwards. Two
// tests run tables of cases through one loop, and the others build a small parent and child tree
// or an object with no canvas. They all rely on the fixture's canvas, whose reference size of
// 1920x1080 the expected numbers assume.
class RectTransformTest : public UiFixture {};

struct LayoutCase {
    const char* what;
    // Anchors and pivot are fractions, of the parent and of the element itself; sizeDelta is added
    // to the span between the anchors. In "top right corner" the pivot lands at (1920 - 10, 1080 -
    // 10), so the left edge is 1910 - 300 = 1610 and the bottom 1070 - 50 = 1020.
    Vector3 anchorMin, anchorMax, pivot, sizeDelta, position;
    Rect expected;  // canvas units, inside a 1920x1080 canvas
};

TEST_F(RectTransformTest, AnchorsPivotSizeAndPositionPlaceTheElement) {
    const LayoutCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {860, 490, 200, 100}},
        {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}, {870, 470, 200, 100}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {300, 50}, {-10, -10}, {1610, 1020, 300, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10, 1880, 1060}},
        {"bottom band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 30}, {0, 30, 1920, 120}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 960, 1080}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = scene().createObject(c.what, &canvasObject->transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.setAnchors(c.anchorMin, c.anchorMax);
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        rt.setAnchoredPosition(c.position);
        EXPECT_EQ(rt.canvasRect(), c.expected);
        EXPECT_EQ(rt.rect().width, c.expected.width);
        // The local rectangle is measured from the pivot: a pivot of 1 on a width of 300 gives x =
        // -300.
        EXPECT_EQ(rt.rect().x, -c.pivot.x * c.expected.width);
    }
}

TEST_F(RectTransformTest, ChildrenLieInTheirParentAndScaleWithItAboutItsPivot) {
    GameObject& panel = element("Panel", {100, 100, 400, 200});
    GameObject& child = element("Child", {10, 20, 50, 30}, &panel);
    EXPECT_EQ(child.getComponent<RectTransform>()->canvasRect(), (Rect{110, 120, 50, 30}));
    panel.transform().setLocalScale({2, 0.5f, 1});  // the panel's pivot is its lower-left corner
    // Offsets scale along with sizes: x = 100 + 10 * 2, y = 100 + 20 * 0.5.
    EXPECT_EQ(child.getComponent<RectTransform>()->canvasRect(), (Rect{120, 110, 100, 15}));
    GameObject& plain =
        scene().createObject("Plain", &panel.transform());  // no RectTransform: fills its parent
    EXPECT_EQ(canvasRectOf(plain, Screen{}), (Rect{100, 100, 800, 100}));
}

struct ScaleCase {
    Screen screen;
    std::optional<float> match;  // none: the canvas expands
    float expected;
};

TEST_F(RectTransformTest, TheCanvasScalesFromItsReferenceResolution) {
    const ScaleCase cases[] = {
        {{1920, 1080}, 0.5f, 1}, {{960, 540}, 0.5f, 0.5f}, {{3840, 2160}, 0, 2},
        {{1920, 540}, 0, 1},     {{1920, 540}, 1, 0.5f},   {{1920, 540}, 0.5f, 0.70710678f},
        {{1920, 1080}, {}, 1},   {{1024, 768}, {}, 1024.0f / 1920}, {{2560, 1080}, {}, 1},
        {{800, 600}, {}, 800.0f / 1920}, {{1600, 500}, {}, 500.0f / 1080},
    };
    for (const ScaleCase& c : cases) {
        // Tests whether a match is present, not its value, so a match of 0 (width alone) still
        // selects MatchWidthOrHeight. At 0.5 the two ratios blend geometrically: sqrt(1 * 0.5) =
        // 0.7071. Expand takes the smaller ratio.
        canvas->scaleMode = c.match ? Canvas::ScaleMode::MatchWidthOrHeight : Canvas::ScaleMode::Expand;
        canvas->matchWidthOrHeight = c.match.value_or(0.5f);
        EXPECT_NEAR(canvas->scaleFactor(c.screen), c.expected, 1e-5f);
    }
    // The loop leaves the canvas in Expand mode; both ratios are 0.5 here, so either mode halves
    // the box.
    render.resize({960, 540});
    GameObject& o = element("Box", {100, 100, 200, 100});
    EXPECT_EQ(o.getComponent<RectTransform>()->screenRect(render.screen()), (Rect{50, 50, 100, 50}));
}

TEST_F(RectTransformTest, AnObjectOutsideACanvasHasNoRectangle) {
    GameObject& loose = scene().createObject("Loose");
    auto& rt = loose.addComponent<RectTransform>();
    EXPECT_EQ(rt.canvas(), nullptr);
    EXPECT_TRUE(rt.screenRect(Screen{}).empty());
}

}  // namespace
}  // namespace pool::engine::ui
