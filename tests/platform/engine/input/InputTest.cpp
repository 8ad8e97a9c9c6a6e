// The pointer, keys and text of a frame as the game reads them, fed through the scripted path.

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"

#include <gtest/gtest.h>

namespace pool::engine {
namespace {

// Queues events or plays a script, runs a frame and reads the state the game would see in it.
class InputTest : public ::testing::Test {
  protected:
    InputTest() : input(engine.addSystem<InputSystem>(engine, false)) {}
    const Input& state() const { return input.input(); }

    // Declared before input, because the constructor adds the input system to it and keeps a
    // reference to what the engine owns.
    Engine engine;
    InputSystem& input;
};

struct PointerFrame {
    bool down, up, held;
    Vector3 position, delta;
};

TEST_F(InputTest, PointerFlagsPositionAndAxesFollowTheScriptFrameByFrame) {
    InputScript script;
    // Each atFrame sets the frame for the events that follow it. Frame 3 has none, so there the
    // pointer stays held with no movement.
    script.atFrame(1).pointerDown({100, 50}).atFrame(2).pointerMove({130, 40}).atFrame(4).pointerUp(
        {130, 40});
    input.play(std::move(script));
    const PointerFrame expected[] = {
        {false, false, false, {0, 0}, {0, 0}},   // frame 0: nothing yet
        {true, false, true, {100, 50}, {0, 0}},  // a press is a jump, not a move
        {false, false, true, {130, 40}, {30, -10}}, {false, false, true, {130, 40}, {0, 0}},
        {false, true, false, {130, 40}, {0, 0}},    {false, false, false, {130, 40}, {0, 0}},
    };
    for (const PointerFrame& f : expected) {
        // Read before the frame runs, so a failure names the frame about to be played.
        SCOPED_TRACE(engine.time().frameCount());
        engine.runFrame();
        EXPECT_EQ(state().pointerWentDown(), f.down);
        EXPECT_EQ(state().pointerWentUp(), f.up);
        EXPECT_EQ(state().pointerHeld(), f.held);
        EXPECT_EQ(state().pointerPosition(), f.position);
        EXPECT_EQ(state().pointerDelta(), f.delta);
        // The axes are a tenth of the movement: a delta of (30, -10) gives 3 and -1.
        EXPECT_FLOAT_EQ(state().pointerAxisX(), f.delta.x * 0.1f);
        EXPECT_FLOAT_EQ(state().pointerAxisY(), f.delta.y * 0.1f);
    }
}

TEST_F(InputTest, ATapWithinOneFrameReportsDownAndUpButNotHeld) {
    input.queue(InputEvent::pointerDown({5, 5}));
    input.queue(InputEvent::pointerUp({5, 5}));
    engine.runFrame();
    EXPECT_TRUE(state().pointerWentDown());
    EXPECT_TRUE(state().pointerWentUp());
    // Down and up report what happened during the frame, while held tells only how it ended, so a
    // quick tap is still seen.
    EXPECT_FALSE(state().pointerHeld());
}

TEST_F(InputTest, BackKeyCountsOnceAndRepeatsOnlyFeedTextEditing) {
    input.queue(InputEvent::keyDown(Key::Escape));
    engine.runFrame();
    EXPECT_TRUE(state().backKeyWentDown());
    EXPECT_TRUE(state().keyHeld(Key::Escape));

    // A repeat comes while the key is still down. It is listed among the key presses but is not a
    // new press of the back key.
    input.queue(InputEvent::keyDown(Key::Escape, true));
    engine.runFrame();
    EXPECT_FALSE(state().backKeyWentDown());
    EXPECT_EQ(state().keyPresses(), std::vector<Key>{Key::Escape});

    input.queue(InputEvent::keyUp(Key::Escape));
    engine.runFrame();
    EXPECT_TRUE(state().keyWentUp(Key::Escape));
    EXPECT_FALSE(state().keyHeld(Key::Escape));
}

TEST_F(InputTest, TextTypedInAFrameIsJoinedAndGoneTheNextFrame) {
    InputScript script;
    // Pieces of text are joined in order and wheel steps are added: 2 - 0.5 gives 1.5.
    script.atFrame(0).text("ab").text("\xc3\xa9").wheel(2).wheel(-0.5f);
    input.play(std::move(script));
    engine.runFrame();
    EXPECT_EQ(state().typedText(), "ab\xc3\xa9");
    EXPECT_FLOAT_EQ(state().wheelDelta(), 1.5f);
    // A frame without events clears both, so nothing typed is read twice.
    engine.runFrame();
    EXPECT_EQ(state().typedText(), "");
    EXPECT_FLOAT_EQ(state().wheelDelta(), 0);
}

TEST_F(InputTest, LosingTheFocusReleasesWhatWasHeld) {
    input.queue(InputEvent::pointerDown({1, 1}));
    input.queue(InputEvent::keyDown(Key::Left));
    engine.runFrame();
    // No pointer or key release is queued; losing the focus alone has to end both holds.
    input.queue(InputEvent::focusLost());
    engine.runFrame();
    EXPECT_FALSE(state().pointerHeld());
    EXPECT_FALSE(state().keyHeld(Key::Left));
    // Only the focus event is listed: the releases show in the state and not as events, and the
    // last frame's events are gone.
    ASSERT_EQ(state().events().size(), 1u);
    EXPECT_EQ(state().events()[0].kind, InputEvent::Kind::FocusLost);
}

TEST(InputScriptTest, DragSpreadsItsMovesOverTheFollowingFrames) {
    InputScript script;
    // The press falls on frame 2, the three moves on frames 3 to 5 in steps of (10, 20), and the
    // release on frame 6.
    script.atFrame(2).drag({0, 0}, {30, 60}, 3);
    EXPECT_EQ(script.eventsAt(2).size(), 1u);
    EXPECT_EQ(script.eventsAt(3)[0].position, Vector3(10, 20));
    EXPECT_EQ(script.eventsAt(5)[0].position, Vector3(30, 60));
    EXPECT_EQ(script.eventsAt(6)[0].kind, InputEvent::Kind::PointerUp);
    EXPECT_EQ(script.lastFrame(), 6);
}

}  // namespace
}  // namespace pool::engine
