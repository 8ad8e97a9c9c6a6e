/*
 * Checks delayed calls and coroutine routines against virtual time. Timers offers methods to be
 * invoked and routines that report through pointers to the test's own variables, so these must
 * live as long as the routine may run. Tests start the work, step the engine by frames or seconds
 * and read what was recorded. Starting a routine runs it up to its first wait, which is why some
 * counts are already 1 before any frame.
 */
#include "platform/engine/core/Engine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pool::engine;

namespace {

class Timers : public Component {
public:
    std::vector<std::pair<std::string, float>> fired;

    void ping() { fired.emplace_back("ping", time().time()); }
    void pong() { fired.emplace_back("pong", time().time()); }
    void cancelEverything() { cancelInvoke(); }

    Routine waitThenMark(float seconds, int* marker) {
        co_await WaitForSeconds(seconds);
        *marker = time().frameCount();
    }
    // Counts before it waits, so the total is one for the start plus one for each resumption.
    Routine countFrames(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
    // Reads the flag through its pointer at each check, so the test can set it later.
    Routine waitFor(bool* flag, int* resumedFrame) {
        co_await WaitUntil([flag] { return *flag; });
        *resumedFrame = time().frameCount();
    }
    Routine child(std::vector<std::string>* steps) {
        steps->push_back("child begins");
        co_await WaitForSeconds(0.5f);
        steps->push_back("child ends");
    }
    Routine parent(std::vector<std::string>* steps) {
        steps->push_back("parent begins");
        co_await child(steps);
        steps->push_back("parent goes on");
    }
    // Calls stopAllRoutines while it is itself running. It goes on to its next wait and is not
    // resumed from there.
    Routine stopsItself(int* after) {
        co_await NextFrame{};
        stopAllRoutines();
        co_await NextFrame{};
        *after = 1;  // never reached
    }
};

struct SchedulerFixture : ::testing::Test {
    Engine engine;  // 60 frames a second of virtual time
    // Uses engine in its initialiser, so it has to be declared after it.
    Timers& timers = engine.scenes().activeScene().createObject("timers").addComponent<Timers>();

    // Adding 0.5 rounds to the nearest frame: 0.6 s gives 36 frames even if the float product
    // falls just short.
    void runSeconds(float seconds) { engine.run(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace

TEST_F(SchedulerFixture, DelayedCallsFireAtTheirDueTimeInOrder) {
    // The later call is asked for first, so the order of firing must come from the due times.
    timers.invoke(&Timers::pong, 0.5f);
    timers.invoke(&Timers::ping, 0.25f);
    runSeconds(1);
    ASSERT_EQ(timers.fired.size(), 2u);
    EXPECT_EQ(timers.fired[0].first, "ping");
    EXPECT_NEAR(timers.fired[0].second, 0.25f, 1.0f / 60);
    EXPECT_EQ(timers.fired[1].first, "pong");
    EXPECT_NEAR(timers.fired[1].second, 0.5f, 1.0f / 60);
    // A call may come up to a frame late but not early.
    EXPECT_GE(timers.fired[1].second, 0.5f);
}

TEST_F(SchedulerFixture, CancelInvokeByMethodAndAll) {
    timers.invoke(&Timers::ping, 0.1f);
    timers.invoke(&Timers::pong, 0.1f);
    EXPECT_TRUE(timers.isInvoking(&Timers::ping));
    timers.cancelInvoke(&Timers::ping);
    EXPECT_FALSE(timers.isInvoking(&Timers::ping));
    EXPECT_TRUE(timers.isInvoking(&Timers::pong));
    runSeconds(0.5f);
    ASSERT_EQ(timers.fired.size(), 1u);
    EXPECT_EQ(timers.fired[0].first, "pong");

    // Repeats fall due 0.1, 0.2 and 0.3 s from now, and the cancel at 0.35 s stops the fourth,
    // leaving 3.
    timers.invokeRepeating(&Timers::ping, 0.1f, 0.1f);
    timers.invoke(&Timers::cancelEverything, 0.35f);
    runSeconds(1);
    EXPECT_EQ(std::count_if(timers.fired.begin(), timers.fired.end(), [](auto& f) { return f.first == "ping"; }), 3);
    EXPECT_FALSE(timers.isInvoking());
}

TEST_F(SchedulerFixture, WaitForSecondsUsesScaledTimeAndTimeScaleZeroPausesIt) {
    int resumedAt = -1;
    timers.startRoutine(timers.waitThenMark(1.0f, &resumedAt));
    runSeconds(0.5f);
    engine.time().setTimeScale(0);
    runSeconds(5);
    EXPECT_EQ(resumedAt, -1) << "paused game time must hold the routine";
    engine.time().setTimeScale(1);
    // Half a second was waited before the pause, so 0.6 s more passes the full second; the paused
    // five seconds count for nothing.
    runSeconds(0.6f);
    EXPECT_NE(resumedAt, -1);
}

TEST_F(SchedulerFixture, NextFrameAndWaitUntil) {
    int frames = 0;
    timers.startRoutine(timers.countFrames(&frames));
    EXPECT_EQ(frames, 1) << "a routine runs at once up to its first wait";
    engine.run(4);
    EXPECT_EQ(frames, 5);

    bool flag = false;
    int resumed = -1;
    timers.startRoutine(timers.waitFor(&flag, &resumed));
    engine.run(3);
    EXPECT_EQ(resumed, -1);
    flag = true;
    engine.runFrame();
    // The frame count has already moved on when runFrame returns, hence the minus one.
    EXPECT_EQ(resumed, engine.time().frameCount() - 1) << "resumed in the frame just run";
}

TEST_F(SchedulerFixture, AwaitedRoutineRunsAsChild) {
    std::vector<std::string> steps;
    timers.startRoutine(timers.parent(&steps));
    // Starting the parent also runs the child up to its own first wait, with no frame in between.
    EXPECT_EQ(steps, (std::vector<std::string>{"parent begins", "child begins"}));
    runSeconds(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent goes on"}));
}

TEST_F(SchedulerFixture, RoutinesDieWithTheirComponentAndCanStopThemselves) {
    int frames = 0;
    timers.startRoutine(timers.countFrames(&frames));
    int after = 0;
    timers.startRoutine(timers.stopsItself(&after));
    engine.run(3);
    EXPECT_EQ(after, 0);
    // Both resume in frame 1, the counter first; then stopAllRoutines ends it too.
    EXPECT_EQ(frames, 2) << "stopAllRoutines from inside a routine also ends the others";

    auto& other = engine.scenes().activeScene().createObject("other").addComponent<Timers>();
    int otherFrames = 0;
    other.startRoutine(other.countFrames(&otherFrames));
    other.invoke(&Timers::ping, 0.2f);
    // Destroyed before any frame runs, so the counter keeps the 1 from its start. The 30 frames
    // also go past the time its ping was due.
    engine.scenes().activeScene().destroy(other.gameObject());
    engine.run(30);
    EXPECT_EQ(otherFrames, 1);
}

TEST_F(SchedulerFixture, StopRoutineById) {
    int frames = 0;
    RoutineId id = timers.startRoutine(timers.countFrames(&frames));
    ASSERT_TRUE(id);
    engine.run(2);
    timers.stopRoutine(id);
    engine.run(2);
    // One for the start and two for the frames before the stop; the two frames after it add
    // nothing.
    EXPECT_EQ(frames, 3);
}
