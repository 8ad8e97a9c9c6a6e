// The pointer between the UI and the table: the UI first, the world through the camera behind it.

#include "UiFixture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace pool::engine::ui {
namespace {

/// Notes the pointer events its object gets.
class Probe : public Component {
  public:
    void onPointerDown(const PointerEvent& e) override {
        log.push_back("down");
        world = e.worldPosition;
    }
    void onPointerDrag(const PointerEvent&) override { log.push_back("drag"); }
    void onPointerUp(const PointerEvent&) override { log.push_back("up"); }
    void onPointerClick(const PointerEvent&) override { log.push_back("click"); }
    std::vector<std::string> log;
    Vector3 world;
};

using Log = std::vector<std::string>;

// 1920x1080 pixels show 19.2x10.8 world units: 100 pixels a unit, the world origin in the middle.
class PointerRoutingTest : public UiFixture {
  protected:
    PointerRoutingTest() {
        GameObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>().orthographicSize = 5.4f;

        table = &scene().createObject("Table");
        auto& sprite = table->addComponent<SpriteRenderer>();
        sprite.sprite = Sprite::of(Texture::fromImage(engine::Image(4, 2, Color::green())));
        sprite.size = Vector3(16, 8);
        tableProbe = &table->addComponent<Probe>();

        button = &element("Button", {860, 490, 200, 100});  // over the middle of the table
        image(*button);
        buttonComponent = &button->addComponent<Button>();
        buttonComponent->onClick.addListener([this] { ++clicks; });
        GameObject& label = element("Label", {0, 0, 200, 100}, button);
        label.addComponent<Text>().text = "Play";
        labelImage = &image(label, Color::clear());  // a picture on the label, hit by the pointer
    }

    GameObject* table = nullptr;
    Probe* tableProbe = nullptr;
    GameObject* button = nullptr;
    Button* buttonComponent = nullptr;
    Image* labelImage = nullptr;
    int clicks = 0;
};

TEST_F(PointerRoutingTest, APressOnAButtonOverTheTableReachesTheButtonOnly) {
    click({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tableProbe->log, Log{});
}

TEST_F(PointerRoutingTest, APressOnTheTableReachesTheObjectUnderItWithItsWorldPoint) {
    click({1360, 740});
    EXPECT_EQ(tableProbe->log, (Log{"down", "up", "click"}));
    EXPECT_TRUE(approximately(tableProbe->world, {4, 2, 0}));
    EXPECT_EQ(clicks, 0);
    click({100, 540});  // beside the table: nothing there
    EXPECT_EQ(tableProbe->log.size(), 3u);
}

TEST_F(PointerRoutingTest, DragAndUpGoToWhoeverGotTheDown) {
    frame({InputEvent::pointerDown({1360, 740})});
    frame({InputEvent::pointerMove({960, 540})});  // now over the button
    frame({InputEvent::pointerUp({960, 540})});
    EXPECT_EQ(tableProbe->log, (Log{"down", "drag", "up"}));  // no click: it ended on the button
    EXPECT_EQ(clicks, 0);

    frame({InputEvent::pointerDown({960, 540})});
    frame({InputEvent::pointerMove({1360, 740})});
    frame({InputEvent::pointerUp({1360, 740})});
    EXPECT_EQ(tableProbe->log.size(), 3u);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRoutingTest, ElementsThatOnlyDrawLetThePointerThrough) {
    labelImage->raycastTarget = false;
    click({960, 540});
    EXPECT_EQ(clicks, 1);
    button->getComponent<Image>()->raycastTarget = false;
    click({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tableProbe->log, (Log{"down", "up", "click"}));
}

TEST_F(PointerRoutingTest, AGroupThatBlocksNoRaycastsLetsThePointerReachTheWorld) {
    auto& group = canvasObject->addComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    click({960, 540});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(tableProbe->log.size(), 3u);
    group.blocksRaycasts = true;
    group.interactable = false;
    click({960, 540});
    EXPECT_EQ(clicks, 0);  // blocked, but the button does not act
    EXPECT_EQ(tableProbe->log.size(), 3u);
}

TEST_F(PointerRoutingTest, AnInactiveButtonIsNotThere) {
    button->setActive(false);
    click({960, 540});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(tableProbe->log.size(), 3u);
}

}  // namespace
}  // namespace pool::engine::ui
