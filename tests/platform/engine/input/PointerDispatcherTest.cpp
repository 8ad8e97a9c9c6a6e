// Pointer routing: which object gets down, drag, up, click, enter and exit.

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/input/PointerRaycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pool::engine {
namespace {

/// Writes every pointer event it gets into a shared log, as "name:kind".
class Recorder : public Component {
  public:
    // The log is borrowed, not owned: each recorder keeps the pointer and appends to it, so
    // several objects can share one vector and their entries stand in the order the events were
    // delivered.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void onPointerDown(const PointerEvent&) override { note("down"); }
    void onPointerUp(const PointerEvent&) override { note("up"); }
    void onPointerDrag(const PointerEvent& e) override {
        note("drag");
        // Overwritten by each drag, so a test reads the delta of the latest one.
        lastDelta = e.delta;
    }
    void onPointerClick(const PointerEvent&) override { note("click"); }
    void onPointerEnter(const PointerEvent&) override { note("enter"); }
    void onPointerExit(const PointerEvent&) override { note("exit"); }
    Vector3 lastDelta;

  private:
    void note(const char* kind) { log_->push_back(gameObject().name() + ":" + kind); }
    std::vector<std::string>* log_;
};

/// Squares on the screen: a point inside one hits it; later squares lie on top.
class SquaresRaycaster : public PointerRaycaster {
  public:
    // Left and top edges belong to the square, right and bottom ones do not: a square from 0 to 20
    // takes 0 but not 20.
    struct Square {
        GameObject* object;
        float x0, y0, x1, y1;
    };
    GameObject* objectAt(Vector3 p) override {
        // Walks backwards so that the square added last wins. With a table over 0..100 and a ball
        // over 40..50 listed after it, (45, 45) gives the ball and (50, 45) gives the table.
        for (auto it = squares.rbegin(); it != squares.rend(); ++it)
            if (p.x >= it->x0 && p.x < it->x1 && p.y >= it->y0 && p.y < it->y1) return it->object;
        return nullptr;
    }
    // With bubbleDrags set, a child's drag goes to its direct parent, which stands in for a
    // scrolling list. An object without a parent keeps its own drags, as does every object when
    // the flag is off.
    GameObject* dragReceiver(GameObject& pressed) override {
        Transform* parent = pressed.transform().parent();
        return bubbleDrags && parent ? &parent->gameObject() : &pressed;
    }
    std::vector<Square> squares;
    bool bubbleDrags = false;
};

class PointerDispatcherTest : public ::testing::Test {
  protected:
    // Registration waits for the constructor body because ui and world are declared after input
    // and are constructed only by then. The first test relies on the raycaster given 100 being
    // asked ahead of the one given 0.
    PointerDispatcherTest() : input(engine.addSystem<InputSystem>(engine, false)) {
        input.pointer().addRaycaster(world, 0);
        input.pointer().addRaycaster(ui, 100);
    }
    // Every object made here carries a Recorder on the shared log, so one comparison checks both
    // who was told and in which order.
    GameObject& object(const std::string& name, Transform* parent = nullptr) {
        GameObject& o = engine.scenes().activeScene().createObject(name, parent);
        o.addComponent<Recorder>(&log);
        return o;
    }
    // Queues the events, then empties the log just before the frame runs, so the log afterwards
    // holds what this one frame delivered and nothing from earlier frames.
    void frame(std::vector<InputEvent> events) {
        for (auto& e : events) input.queue(std::move(e));
        log.clear();
        engine.runFrame();
    }

    // Has to stay ahead of input: members are initialised in declaration order, and input is a
    // reference to a system that the engine creates.
    Engine engine;
    InputSystem& input;
    SquaresRaycaster ui, world;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(PointerDispatcherTest, APressOnTheUiOverAnObjectReachesTheUiOnly) {
    GameObject& table = object("table");
    GameObject& button = object("button");
    world.squares = {{&table, 0, 0, 100, 100}};
    ui.squares = {{&button, 10, 10, 20, 20}};

    frame({InputEvent::pointerDown({15, 15}), InputEvent::pointerUp({15, 15})});
    // Enter stands last although the pointer was over the button from the start: the hover change
    // is reported after the frame's presses and releases. The table below the button hears
    // nothing.
    EXPECT_EQ(log, (Log{"button:down", "button:up", "button:click", "button:enter"}));

    // (50, 50) lies outside the button's 10..20 square, so the UI has no hit and the press falls
    // through to the table.
    frame({InputEvent::pointerDown({50, 50})});
    EXPECT_EQ(log, (Log{"table:down", "button:exit", "table:enter"}));
}

TEST_F(PointerDispatcherTest, DragAndUpGoToWhoeverGotTheDown) {
    GameObject& ball = object("ball");
    GameObject& table = object("table");
    world.squares = {{&table, 0, 0, 100, 100}, {&ball, 40, 40, 50, 50}};

    // The down and enter of this frame are dropped from the log by the next call of frame().
    frame({InputEvent::pointerDown({45, 45})});
    frame({InputEvent::pointerMove({60, 45}), InputEvent::pointerMove({80, 45})});
    EXPECT_EQ(log, (Log{"ball:drag", "ball:exit", "table:enter"}));  // moves of a frame make one drag
    // The delta spans both moves: 15 from 45 to 60 and 20 from 60 to 80 add up to 35.
    EXPECT_EQ(ball.getComponent<Recorder>()->lastDelta, Vector3(35, 0));
    frame({InputEvent::pointerUp({80, 45})});
    EXPECT_EQ(log, (Log{"ball:up"}));  // no click: released over another object
}

TEST_F(PointerDispatcherTest, ADragBeyondTheThresholdGoesToTheScrollingAncestorAndCancelsTheClick) {
    GameObject& list = object("list");
    GameObject& item = object("item", &list.transform());
    // The item is listed last and so covers the list from y = 0 to 20; below that the list itself
    // is hit.
    ui.squares = {{&list, 0, 0, 100, 100}, {&item, 0, 0, 100, 20}};
    ui.bubbleDrags = true;

    frame({InputEvent::pointerDown({50, 10})});
    // Five units from the press, too little to start a drag.
    frame({InputEvent::pointerMove({50, 15})});
    EXPECT_EQ(log, Log{});  // within the threshold nobody drags yet
    // Twenty units from the press, so the drag starts and goes to the list. The pointer has also
    // left the item's strip, which ends at y = 20, hence the exit and enter.
    frame({InputEvent::pointerMove({50, 30})});
    EXPECT_EQ(log, (Log{"list:drag", "item:exit", "list:enter"}));
    // Coming back to the press point does not bring the click back. The pending drag is delivered
    // before the release, and the up goes to both the pressed item and the list that took the
    // drag.
    frame({InputEvent::pointerMove({50, 10}), InputEvent::pointerUp({50, 10})});
    EXPECT_EQ(log, (Log{"list:drag", "item:up", "list:up", "list:exit", "item:enter"}));
}

TEST_F(PointerDispatcherTest, AShortWiggleOnAnItemStillClicks) {
    GameObject& list = object("list");
    GameObject& item = object("item", &list.transform());
    ui.squares = {{&list, 0, 0, 100, 100}, {&item, 0, 0, 100, 20}};
    ui.bubbleDrags = true;
    // The move of (3, 2) is about 3.6 units long, under the drag threshold, and the release is
    // over the pressed item, so the click survives.
    frame({InputEvent::pointerDown({50, 10}), InputEvent::pointerMove({53, 12}),
           InputEvent::pointerUp({53, 12})});
    EXPECT_EQ(log, (Log{"item:down", "item:up", "item:click", "item:enter"}));
}

TEST_F(PointerDispatcherTest, LosingTheFocusEndsThePressWithoutAClick) {
    GameObject& button = object("button");
    ui.squares = {{&button, 0, 0, 10, 10}};
    frame({InputEvent::pointerDown({5, 5})});
    // The pressed object still gets its up, so it is not left in a pressed state, but no click
    // follows.
    frame({InputEvent::focusLost()});
    EXPECT_EQ(log, Log{"button:up"});
    frame({InputEvent::focusGained(), InputEvent::pointerUp({5, 5})});
    EXPECT_EQ(log, Log{});  // the release after the return belongs to no press
}

TEST_F(PointerDispatcherTest, APressTargetDestroyedDuringThePressGetsNothingMore) {
    GameObject& ball = object("ball");
    world.squares = {{&ball, 0, 0, 10, 10}};
    frame({InputEvent::pointerDown({5, 5})});
    engine.scenes().activeScene().destroy(ball);
    // The raycaster holds raw pointers, so the square must go before the ball does; otherwise
    // later hit tests would return a destroyed object.
    world.squares.clear();
    frame({});  // the object goes away at the end of this frame
    frame({InputEvent::pointerMove({6, 6}), InputEvent::pointerUp({6, 6})});
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(input.pointer().pressed(), nullptr);
}

// Handlers of one object run in the order its components were added. The first one destroys the
// object, and the Recorder behind it must then stay silent within the same event.
TEST_F(PointerDispatcherTest, AComponentDestroyedByAnEarlierHandlerOfTheSameEventGetsNothing) {
    struct DestroysOnPress : Component {
        void onPointerDown(const PointerEvent&) override { scene().destroy(gameObject()); }
    };
    // Created directly rather than through object(), which would put the Recorder ahead of the
    // destroying component.
    GameObject& ball = engine.scenes().activeScene().createObject("ball");
    ball.addComponent<DestroysOnPress>();
    ball.addComponent<Recorder>(&log);
    world.squares = {{&ball, 0, 0, 10, 10}};
    frame({InputEvent::pointerDown({5, 5})});
    EXPECT_EQ(log, Log{});
}

TEST_F(PointerDispatcherTest, EventsCarryTheWorldPointThroughTheMapper) {
    GameObject& table = object("table");
    world.squares = {{&table, 0, 0, 100, 100}};
    struct WorldProbe : Component {
        void onPointerDown(const PointerEvent& e) override { seen = e.worldPosition; }
        Vector3 seen;
    };
    auto& probe = table.addComponent<WorldProbe>();
    // The screen point (30, 40) maps to (3, 4). The mapper's depth of 7 is there to show that it
    // does not reach the event, whose world point has z = 0.
    input.pointer().setScreenToWorld([](Vector3 p) { return Vector3(p.x / 10, p.y / 10, 7); });
    frame({InputEvent::pointerDown({30, 40})});
    EXPECT_EQ(probe.seen, Vector3(3, 4, 0));
}

}  // namespace
}  // namespace pool::engine
