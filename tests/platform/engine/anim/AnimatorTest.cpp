/*
 * Drives animators through whole engine frames and checks what they do to transforms, to a colour
 * and to event callbacks. The fixture holds an engine with an AnimationSystem; build() registers a
 * scene, fills it, loads it and runs one frame, and the animator and probe pointers are null until
 * then. A test then plays a state, steps some frames and compares values. The frame counts rely on
 * the default clock's frame of 1/60 s, so 30 frames are half a second.
 */
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"

#include "platform/engine/core/Engine.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace pool::engine {
namespace {

// Something with a colour, as a sprite or a UI image has one.
class Tint : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

private:
    Color color_ = Color::white();
};

// Receives animation events and notes when they came.
class Probe : public Component {
public:
    // Handed to onEnd<Probe>() and event<Probe>() as a member pointer; the call reaches the Probe
    // on the animator's own object. Entry i of times and of frames belongs to the same call.
    void hit() {
        ++hits;
        times.push_back(time().time());
        frames.push_back(time().frameCount());
    }
    int hits = 0;
    std::vector<float> times;
    std::vector<int> frames;
};

// A clock whose frames take the given lengths, one after the other (like a real clock's uneven frames).
class ScriptedClock : public Clock {
public:
    explicit ScriptedClock(std::deque<double> frames) : frames_(std::move(frames)) {}
    // Time moves only in beginFrame(), so each reading within one frame gives the same value.
    double now() override { return now_; }
    void beginFrame() override {
        // Once the script is used up, each frame takes 1/60 s, so a test may run longer than its
        // list. The cast to void lets one statement advance the clock and return.
        if (frames_.empty()) return void(now_ += 1.0 / 60);
        now_ += frames_.front();
        frames_.pop_front();
    }

private:
    std::deque<double> frames_;
    double now_ = 0;
};

class AnimatorTest : public ::testing::Test {
protected:
    // A derived fixture can hand in another clock; it has to come through here because the engine
    // takes its clock on construction.
    explicit AnimatorTest(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>())
        : engine(std::move(clock)) {
        engine.addSystem<AnimationSystem>();
    }

    // Builds a scene with one object "Thing" carrying an Animator, a Tint and a Probe.
    void build(const std::function<void(Animator&, GameObject&)>& describe) {
        // The builder keeps its own copy of describe, so it does not depend on the caller's
        // function object. Whatever describe captures by reference must still be alive when the
        // scene is built.
        engine.scenes().registerScene("Test", [this, describe](Scene& scene) {
            GameObject& thing = scene.createObject("Thing");
            thing.addComponent<Tint>();
            probe = &thing.addComponent<Probe>();
            animator = &thing.addComponent<Animator>();
            // Runs after the components are added, so describe can already fetch the Tint or the
            // Probe from the object.
            describe(*animator, thing);
        });
        engine.scenes().loadScene("Test");
        // This frame already counts for a state played inside describe. With the uneven clock its
        // 0.01 s is the first part of the 0.33 s reached three frames later. A state played after
        // build() starts counting with the next frame.
        engine.runFrame();
    }
    // Goes through the animator, so it needs build() first and an object that has not been
    // destroyed.
    GameObject& thing() { return animator->gameObject(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }

    Engine engine;
    // The scene owns the components behind these two pointers; they must not be followed once the
    // object is destroyed.
    Animator* animator = nullptr;
    Probe* probe = nullptr;
};

TEST_F(AnimatorTest, TheEndEventFiresOnceAtTheStateLength) {
    struct Case {
        double frameSeconds;
        float length;
        float timeScale;
        int framesToEnd;
    };
    // framesToEnd is the length divided by the scaled frame time, rounded up. For 0.25 s at half
    // speed, a frame of 1/60 s brings only 1/120 s, which makes 30 frames. A state of length 0
    // ends in the first frame.
    const Case cases[] = {
        {1.0 / 60, 0.5f, 1, 30},     {1.0 / 30, 1.0f, 1, 30}, {1.0 / 60, 0.25f, 0.5f, 30},
        {1.0 / 144, 0.3f, 1, 44},  // 43.2 frames: the first frame past the length
        {1.0 / 60, 1.0f / 60, 1, 1}, {1.0 / 60, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Each case has its own engine, which hides the fixture's member of the same name, because
        // the frame length is given to the clock's constructor.
        Engine engine(std::make_unique<VirtualClock>(c.frameSeconds));
        engine.addSystem<AnimationSystem>();
        engine.time().setTimeScale(c.timeScale);
        Probe* probe = nullptr;
        Animator* animator = nullptr;
        engine.scenes().registerScene("Test", [&](Scene& scene) {
            GameObject& o = scene.createObject("Thing");
            probe = &o.addComponent<Probe>();
            animator = &o.addComponent<Animator>();
            animator->addState("Pop", c.length).onEnd<Probe>(&Probe::hit);
        });
        engine.scenes().loadScene("Test");
        engine.runFrame();
        animator->play("Pop");
        const float startedAt = engine.time().time();
        const int startFrame = engine.time().frameCount();
        while (probe->hits == 0 && engine.time().frameCount() < startFrame + 1000) engine.runFrame();
        ASSERT_EQ(probe->hits, 1);
        // The count read inside the first frame after play() still equals startFrame, hence the +
        // 1.
        EXPECT_EQ(probe->frames[0] - startFrame + 1, c.framesToEnd) << "frames after play()";
        // The event may not come before the length is reached, nor more than one scaled frame
        // after it. The 1e-5 allows for rounding when frame times are added up as floats.
        EXPECT_GE(probe->times[0] - startedAt + 1e-5f, c.length);
        EXPECT_LE(probe->times[0] - startedAt, c.length + c.frameSeconds * c.timeScale + 1e-5f);
        EXPECT_FALSE(animator->isPlaying());
        // An ended state stays the current one by name, so isPlaying() is what tells that it is
        // over.
        EXPECT_EQ(animator->currentState(), "Pop");
        for (int i = 0; i < 120; ++i) engine.runFrame();
        EXPECT_EQ(probe->hits, 1) << "a state ends once";
    }
}

class UnevenClockAnimatorTest : public AnimatorTest {
protected:
    UnevenClockAnimatorTest()
        : AnimatorTest(
              std::make_unique<ScriptedClock>(std::deque<double>{0.01, 0.05, 0.2, 0.07, 0.13, 0.02, 0.3})) {}
};

TEST_F(UnevenClockAnimatorTest, TheEndFollowsGameTimeNotFrameCounts) {
    build([](Animator& a, GameObject&) {
        a.addState("Slide", 0.45f).move("", Vector3::zero(), Vector3(9, 0, 0)).onEnd<Probe>(&Probe::hit);
        a.play("Slide");
    });
    // Played at time 0 by the builder; the frames bring 0.01, 0.05, 0.2, 0.07, then 0.13 (0.46).
    frames(3);
    EXPECT_EQ(probe->hits, 0);
    // 0.33 s of 0.45 s have passed, which puts x at 6.6.
    EXPECT_NEAR(thing().transform().localPosition().x, 9 * 0.33f / 0.45f, 1e-4);
    frames(1);
    EXPECT_EQ(probe->hits, 1);
    // The last frame goes to 0.46 s, past the length. The tween is held at its end value; running
    // on would give 9.2.
    EXPECT_NEAR(thing().transform().localPosition().x, 9, 1e-6);
}

TEST_F(AnimatorTest, TweensPositionScaleRotationColourAndAlpha) {
    build([](Animator& a, GameObject&) {
        a.addState("All", 1.0f)
            .move("", Vector3(0, 0, -1), Vector3(10, 20, -1))
            .scale("", Vector3::one(), Vector3(3, 3, 1), {.ease = Ease::OutQuad})
            .rotate("", 0, 90, {.start = 0.5f, .duration = 0.5f})
            .color("", colorOf<Tint>(), Color::black(), Color(1, 1, 1, 0.5f));
    });
    animator->play("All");
    frames(30);  // half-way
    Transform& t = thing().transform();
    EXPECT_NEAR(t.localPosition().x, 5, 1e-3);
    EXPECT_NEAR(t.localPosition().y, 10, 1e-3);
    EXPECT_NEAR(t.localPosition().z, -1, 1e-6);
    // OutQuad has covered 0.75 of the way at half time, so the scale stands at 2.5 between 1 and
    // 3.
    EXPECT_NEAR(t.localScale().x, 1 + 2 * 0.75f, 1e-3);
    EXPECT_NEAR(t.localEulerAngles().z, 0, 1e-3) << "the turn starts at 0.5 s";
    Color c = thing().getComponent<Tint>()->color();
    EXPECT_NEAR(c.r, 0.5f, 1e-3);
    // Alpha has its own range here, from 1 for black to 0.5, so half-way is 0.75.
    EXPECT_NEAR(c.a, 0.75f, 1e-3);
    frames(15);
    // After 45 frames the state is at 0.75 s. That is 0.25 s into a turn of 0.5 s, so half of the
    // 90 degrees.
    EXPECT_NEAR(t.localEulerAngles().z, 45, 1e-2);
    frames(15);
    EXPECT_NEAR(t.localEulerAngles().z, 90, 1e-2);
    // Compared exactly: the last frame must land on the end value itself, not just close to it.
    EXPECT_EQ(thing().getComponent<Tint>()->color(), Color(1, 1, 1, 0.5f));
    EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorTest, AFadeChangesOnlyTheAlpha) {
    build([](Animator& a, GameObject& o) {
        o.getComponent<Tint>()->setColor(Color::red());
        a.addState("FadeOut", 0.5f).fadeTo("", colorOf<Tint>(), 0);
    });
    animator->play("FadeOut");
    frames(15);
    // The colour channels are compared exactly, because a fade must leave them as they were
    // instead of mixing them.
    EXPECT_EQ(thing().getComponent<Tint>()->color().r, 1);
    EXPECT_NEAR(thing().getComponent<Tint>()->color().a, 0.5f, 1e-3);
    frames(15);
    EXPECT_EQ(thing().getComponent<Tint>()->color(), Color::red().withAlpha(0));
}

TEST_F(AnimatorTest, ToTweensStartFromWhereTheValueStandsWhenPlayed) {
    build([](Animator& a, GameObject&) { a.addState("Out", 0.5f).moveTo("", Vector3(-500, 0, 0)); });
    thing().transform().setLocalPosition({500, 40, 0});
    animator->play("Out");
    frames(15);
    // Half-way from (500, 40) to (-500, 0) is (0, 20), so the start was read at play() and not
    // when the state was described.
    EXPECT_NEAR(thing().transform().localPosition().x, 0, 1e-2);
    EXPECT_NEAR(thing().transform().localPosition().y, 20, 1e-3);
    // Only 15 of the 30 frames have run, so the state is still playing. The second play() must
    // drop the start value it took before.
    thing().transform().setLocalPosition({100, 0, 0});
    animator->play("Out");  // starts again, from the new place
    frames(30);
    EXPECT_EQ(thing().transform().localPosition(), Vector3(-500, 0, 0));
}

TEST_F(AnimatorTest, KeyframesWithTheirOwnEasing) {
    build([](Animator& a, GameObject&) {
        // An ease given on a key shapes the segment that leads up to that key: InQuad on the last
        // key governs 0.25 s to 0.5 s.
        a.addState("Pop", 0.5f)
            .scaleKeys("", {{0, Vector3(0, 0, 1)},
                            {0.25f, Vector3(1.2f, 1.2f, 1)},
                            {0.5f, Vector3::one(), Ease::InQuad}});
    });
    animator->play("Pop");
    frames(15);
    EXPECT_NEAR(thing().transform().localScale().x, 1.2f, 1e-3);
    frames(8);  // 23 frames: 0.1333 s into the InQuad segment, progress (0.5333)^2
    // 8 of the segment's 15 frames have run. The squared progress is about 0.284, so the scale has
    // come down from 1.2 to about 1.143.
    EXPECT_NEAR(thing().transform().localScale().x, 1.2f - 0.2f * (8 / 15.0f) * (8 / 15.0f), 1e-3);
    frames(7);
    EXPECT_NEAR(thing().transform().localScale().x, 1, 1e-6);
    EXPECT_NEAR(thing().transform().localScale().z, 1, 1e-6);
}

TEST_F(AnimatorTest, ALoopFiresItsEventsEveryCycleAndKeepsPlaying) {
    build([](Animator& a, GameObject&) {
        a.addState("Spin", 0.5f, /*loop=*/true).rotate("", 0, 180).event<Probe>(0.25f, &Probe::hit);
        a.play("Spin");
    });
    frames(120);  // two seconds after the start frame, minus the start frame itself
    // The event falls at 0.25, 0.75, 1.25 and 1.75 s, so four times in the two seconds.
    EXPECT_EQ(probe->hits, 4);
    EXPECT_TRUE(animator->isPlaying("Spin"));
    // The state time starts over with each cycle and stays below the length.
    EXPECT_LT(animator->stateTime(), 0.5f);
    for (std::size_t i = 1; i < probe->times.size(); ++i)
        EXPECT_NEAR(probe->times[i] - probe->times[i - 1], 0.5f, 1e-4);
}

TEST_F(AnimatorTest, EventsAtGivenTimesAndAtTheStartFireInOrder) {
    std::vector<std::string> calls;
    build([&](Animator& a, GameObject&) {
        // The events are added out of time order, but they must fire by time.
        a.addState("Show", 0.5f)
            .event(0.4f, [&](GameObject&) { calls.push_back("0.4"); })
            .event(0, [&](GameObject&) { calls.push_back("start"); })
            .onEnd([&](GameObject& o) { calls.push_back("end:" + o.name()); })
            .event(0.1f, [&](GameObject&) { calls.push_back("0.1"); })
            .event(9, [&](GameObject&) { calls.push_back("late"); });
    });
    animator->play("Show");
    // One frame reaches about 0.017 s: enough for the event at 0, too early for the one at 0.1 s.
    engine.runFrame();
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    frames(40);
    // The event set for 9 s is not lost, though the state lasts only 0.5 s. It fires with the end
    // of the state, after the end callback that was added before it.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "0.1", "0.4", "end:Thing", "late"}));
}

TEST_F(AnimatorTest, AnEndEventMayStartTheNextState) {
    int idleEnds = 0;
    build([&](Animator& a, GameObject&) {
        a.addState("ShowBubble", 0.2f).onEnd([](GameObject& o) {
            // Changes the current state from inside the animator's own event call, so the animator
            // must not go on as if ShowBubble were still current.
            o.getComponent<Animator>()->play("HideBubble");
        });
        a.addState("HideBubble", 0.2f).onEnd([&](GameObject&) { ++idleEnds; });
        a.play("ShowBubble");
    });
    // With the frame in build() this makes 13 frames since play(). ShowBubble needs 12 of them for
    // its 0.2 s, so HideBubble has only just begun.
    frames(12);
    EXPECT_TRUE(animator->isPlaying("HideBubble"));
    frames(12);
    EXPECT_EQ(idleEnds, 1);
    EXPECT_EQ(animator->currentState(), "HideBubble");
    EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorTest, AnEventThatDestroysTheObjectEndsTheEventsOfThatFrame) {
    std::vector<std::string> calls;
    build([&](Animator& a, GameObject&) {
        a.addState("Vanish", 0.1f)
            .onEnd([&](GameObject& o) {
                calls.push_back("destroy");
                // The second end callback is due in this same frame, and it must not be called for
                // an object that has been destroyed.
                o.scene().destroy(o);
            })
            .onEnd([&](GameObject&) { calls.push_back("after"); });
        a.play("Vanish");
    });
    frames(10);
    // The animator and probe pointers are stale by now, so only the recorded calls are read.
    EXPECT_EQ(calls, std::vector<std::string>{"destroy"});
}

TEST_F(AnimatorTest, ChildTargetsAndMissingOnes) {
    build([](Animator& a, GameObject& o) {
        GameObject& text = o.scene().createObject("Text", &o.transform());
        text.addComponent<Tint>();
        // Named targets are looked up among the children of the animator's object. No child is
        // called "Nowhere", so that track has nothing to move, and it must not stop the tracks
        // around it.
        a.addState("Show", 0.5f)
            .fade("Text", colorOf<Tint>(), 0, 1)
            .move("Nowhere", Vector3::zero(), Vector3::one())
            .scale("", Vector3::zero(), Vector3::one());
    });
    animator->play("Show");
    frames(30);
    EXPECT_EQ(thing().transform().find("Text")->gameObject().getComponent<Tint>()->color().a, 1);
    EXPECT_EQ(thing().transform().localScale(), Vector3::one()) << "the other tracks still run";
}

TEST_F(AnimatorTest, UnknownStatesAreRefused) {
    build([](Animator& a, GameObject&) { a.addState("Known", 0.1f); });
    // A refused play() returns false and changes nothing: no state becomes current.
    EXPECT_FALSE(animator->play("Unknown"));
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_TRUE(animator->currentState().empty());
}

TEST_F(AnimatorTest, ACopiedAnimatorDrivesItsOwnCopy) {
    build([](Animator& a, GameObject&) {
        a.addState("Move", 0.5f).move("", Vector3::zero(), Vector3(4, 0, 0));
    });
    // The copy brings its states along, so it can play "Move" without any being added to it.
    GameObject& copy = engine.scenes().activeScene().instantiate(thing());
    copy.getComponent<Animator>()->play("Move");
    frames(30);
    EXPECT_EQ(copy.transform().localPosition(), Vector3(4, 0, 0));
    // The original has not moved, so the copied tracks act on the copy's transform and not on the
    // one they were described for.
    EXPECT_EQ(thing().transform().localPosition(), Vector3::zero());
    EXPECT_FALSE(animator->isPlaying());
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesScaledAnimatorsOnly) {
    GameObject* menu = nullptr;
    build([&](Animator& a, GameObject& o) {
        a.addState("Move", 1.0f).move("", Vector3::zero(), Vector3(1, 0, 0));
        GameObject& m = o.scene().createObject("Menu");
        auto& menuAnimator = m.addComponent<Animator>();
        menuAnimator.setUnscaledTime(true);
        menuAnimator.addState("Move", 1.0f).move("", Vector3::zero(), Vector3(1, 0, 0));
        menu = &m;
    });
    animator->play("Move");
    menu->getComponent<Animator>()->play("Move");
    // Both states are already playing when time stops. The thing's animator then gets 0 s a frame,
    // while the menu's gets 30 times 1/60 s, half of its one second.
    engine.time().setTimeScale(0);
    frames(30);
    EXPECT_EQ(thing().transform().localPosition().x, 0);
    EXPECT_NEAR(menu->transform().localPosition().x, 0.5f, 1e-3);
}

TEST_F(AnimatorTest, AnInactiveObjectWaits) {
    build([](Animator& a, GameObject&) {
        a.addState("Move", 0.5f).move("", Vector3::zero(), Vector3(1, 0, 0)).onEnd<Probe>(&Probe::hit);
    });
    animator->play("Move");
    thing().setActive(false);
    // Sixty frames are twice the length of the state, so a hit here would mean that the animator
    // ran while its object was inactive.
    frames(60);
    EXPECT_EQ(probe->hits, 0);
    thing().setActive(true);
    frames(30);
    EXPECT_EQ(probe->hits, 1);
}

TEST_F(AnimatorTest, TheDefaultStatePlaysWhenTheAnimatorStarts) {
    build([](Animator& a, GameObject&) {
        a.addState("Idle", 0.2f, true).scale("", Vector3::one(), Vector3(2, 2, 2));
        a.setDefaultState("Idle");
    });
    // No test code calls play(); the frame inside build() has started the animator, and that start
    // plays the default state.
    EXPECT_TRUE(animator->isPlaying("Idle"));
}

TEST_F(AnimatorTest, ADestroyedAnimatorLeavesTheSystem) {
    build([](Animator& a, GameObject&) { a.addState("Idle", 1.0f, true); });
    auto* system = engine.system<AnimationSystem>();
    EXPECT_EQ(system->count(), 1u);
    engine.scenes().activeScene().destroy(thing());
    // The count is read after a full frame, which gives the destruction time to take effect.
    engine.runFrame();
    EXPECT_EQ(system->count(), 0u);
    // Further frames would touch the destroyed animator if the system still held a pointer to it.
    frames(2);
}

}  // namespace
}  // namespace pool::engine
