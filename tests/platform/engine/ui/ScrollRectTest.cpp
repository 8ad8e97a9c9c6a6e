// A vertical list in a scroll view: drags, the wheel, the ends, and presses on its items.

#include "UiFixture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/ScrollRect.h"

namespace pool::engine::ui {
namespace {

// A 400x300 viewport at (100, 100) with a 400x1000 content, its top at the viewport's top.
class ScrollRectTest : public UiFixture {
  protected:
    ScrollRectTest() {
        GameObject& view = element("List", {100, 100, 400, 300});
        image(view, Color::white().withAlpha(0.2f));
        GameObject& viewport = element("Viewport", {0, 0, 400, 300}, &view);
        viewport.addComponent<RectMask>();
        GameObject& content = scene().createObject("Content", &viewport.transform());
        auto& rt = content.addComponent<RectTransform>();
        rt.setAnchors({0, 1}, {1, 1});
        rt.pivot = {0.5f, 1};
        rt.sizeDelta = {0, 1000};
        for (int i = 0; i < 10; ++i) {
            GameObject& item = scene().createObject("Item" + std::to_string(i), &content.transform());
            auto& irt = item.addComponent<RectTransform>();
            irt.setAnchors({0, 1}, {1, 1});
            irt.pivot = {0.5f, 1};
            irt.sizeDelta = {0, 100};
            irt.setAnchoredPosition({0, -100.0f * i});
            image(item);
            item.addComponent<Button>().onClick.addListener([this, i] { clicked.push_back(i); });
        }
        scroll = &view.addComponent<ScrollRect>();
    }
    float contentTop() { return scroll->content->canvasRect().yMax(); }

    ScrollRect* scroll = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollRectTest, FindsItsPartsAndStartsAtTheTop) {
    ASSERT_NE(scroll->content, nullptr);
    EXPECT_EQ(scroll->viewport->gameObject().name(), "Viewport");
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(contentTop(), 400);
}

TEST_F(ScrollRectTest, ADragOnAnItemScrollsTheListAndDoesNotClickTheItem) {
    frame({InputEvent::pointerDown({300, 350})});  // on item 0
    frame({InputEvent::pointerMove({300, 400})});
    frame({InputEvent::pointerMove({300, 550})});
    frame({InputEvent::pointerUp({300, 550})});
    EXPECT_EQ(clicked, std::vector<int>{});
    EXPECT_FLOAT_EQ(contentTop(), 600);  // followed the pointer up by 200
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 200.0f / 700, 1e-5f);
}

TEST_F(ScrollRectTest, ATapOnAnItemClicksThatItem) {
    click({300, 250});  // the second item: 300..200 from the viewport's top at 400
    EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(ScrollRectTest, TheContentStopsAtBothEnds) {
    scroll->scrollBy(0, -50);  // down past the top
    EXPECT_FLOAT_EQ(contentTop(), 400);
    scroll->scrollBy(0, 5000);
    EXPECT_FLOAT_EQ(scroll->content->canvasRect().y, 100);  // its bottom at the viewport's bottom
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    scroll->setVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(contentTop(), 750);
}

TEST_F(ScrollRectTest, TheWheelScrollsOnlyWhileThePointerIsOverTheView) {
    scroll->scrollSensitivity = 100;
    frame({InputEvent::pointerMove({300, 200}), InputEvent::wheelTurned(-2)});
    EXPECT_FLOAT_EQ(contentTop(), 600);
    frame({InputEvent::pointerMove({900, 200}), InputEvent::wheelTurned(-2)});
    EXPECT_FLOAT_EQ(contentTop(), 600);
}

TEST_F(ScrollRectTest, ItemsScrolledOutOfTheViewCannotBePressed) {
    scroll->setVerticalNormalizedPosition(0);  // items 7..9 show
    click({300, 450});                         // above the viewport, where item 6 now lies hidden
    EXPECT_EQ(clicked, std::vector<int>{});
    click({300, 150});
    EXPECT_EQ(clicked, std::vector<int>{9});
}

}  // namespace
}  // namespace pool::engine::ui
