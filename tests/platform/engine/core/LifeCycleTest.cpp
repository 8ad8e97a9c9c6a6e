/*
 * Checks when, and in what order, the engine calls its components. Recorder components write each
 * call into a vector owned by the test, which notes the journal's length or clears it, runs frames
 * and compares what was added. Switcher changes other components from inside its own update, to
 * show how a change reaches the rest of the same frame. Each journal is declared before its
 * engine, because components still write to it while the engine is torn down. The fixed-step test
 * needs no engine and drives Time directly.
 */
#include "platform/engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pool::engine;

namespace {

// Records every life-cycle call it receives into a shared journal.
class Recorder : public Component {
public:
    // Keeps the journal's address, so several recorders can share one vector and their names tell
    // the entries apart.
    explicit Recorder(std::vector<std::string>& journal, std::string name = "r")
        : journal_(&journal), name_(std::move(name)) {}
    void awake() override { log("awake"); }
    void onEnable() override { log("onEnable"); }
    void start() override { log("start"); }
    void fixedUpdate() override { log("fixedUpdate"); }
    void update() override { log("update"); }
    void lateUpdate() override { log("lateUpdate"); }
    void onDisable() override { log("onDisable"); }
    void onDestroy() override { log("onDestroy"); }
    void onApplicationPause(bool paused) override { log(paused ? "pause" : "resume"); }

    // Waits before it logs, so starting it adds nothing and its first entry comes at the end of a
    // frame. It never returns by itself.
    Routine endOfFrameRoutine() {
        for (;;) {
            co_await WaitForEndOfFrame{};
            log("endOfFrame");
        }
    }

private:
    // An entry is the name, a colon and the call, such as "r:awake".
    void log(const std::string& what) { journal_->push_back(name_ + ":" + what); }
    std::vector<std::string>* journal_;
    std::string name_;
};

// Copies the entries from index from to the end. It must not exceed the journal's size; when
// equal, the result is empty.
std::vector<std::string> frameCalls(const std::vector<std::string>& journal, std::size_t from) {
    return {journal.begin() + static_cast<long>(from), journal.end()};
}

}  // namespace

TEST(LifeCycle, AwakeBeforeStartBeforeFirstUpdateAndFixedStepsBeforeUpdate) {
    std::vector<std::string> journal;
    Engine engine;  // virtual clock: 1/60 s a frame, fixed step 1/120 s, so two fixed steps a frame
    engine.scenes().registerScene("S", [&](Scene& scene) {
        auto& r = scene.createObject("a").addComponent<Recorder>(journal);
        r.startRoutine(r.endOfFrameRoutine());
        // Logged after the component was added, so "built" ahead of "r:awake" shows that waking
        // waits until the builder is done.
        journal.push_back("built");
    });
    engine.scenes().loadScene("S");
    engine.runFrame();
    std::vector<std::string> expected = {"built",         "r:awake",       "r:onEnable",   "r:start",
                                         "r:fixedUpdate", "r:fixedUpdate", "r:update",     "r:lateUpdate",
                                         "r:endOfFrame"};
    EXPECT_EQ(journal, expected);
}

TEST(LifeCycle, DestroyedObjectReceivesNothingAfterItsFrame) {
    std::vector<std::string> journal;
    Engine engine;
    GameObject& object = engine.scenes().activeScene().createObject("a");
    object.addComponent<Recorder>(journal);
    engine.runFrame();
    engine.scenes().activeScene().destroy(object);
    // Taken after destroy, so the two calls expected below must come from the frame and not from
    // destroy itself.
    std::size_t mark = journal.size();
    engine.runFrame();
    // Marked objects are skipped for the rest of the frame, then destroyed at its end.
    EXPECT_EQ(frameCalls(journal, mark), (std::vector<std::string>{"r:onDisable", "r:onDestroy"}));
    mark = journal.size();
    // Even a pause, which is sent outside the frame's own calls, must no longer reach the
    // destroyed component.
    engine.setApplicationPaused(true);
    engine.runFrame();
    EXPECT_TRUE(frameCalls(journal, mark).empty());
    EXPECT_TRUE(engine.scenes().activeScene().objects().empty());
}

TEST(LifeCycle, InactiveObjectWakesWhenFirstActivated) {
    std::vector<std::string> journal;
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    GameObject& parent = scene.createObject("parent");
    // Turned off before the child exists, so the child's component is added under an inactive
    // parent and must not wake.
    parent.setActive(false);
    GameObject& child = scene.createObject("child", &parent.transform());
    child.addComponent<Recorder>(journal);
    engine.runFrame();
    EXPECT_TRUE(journal.empty());
    parent.setActive(true);
    // Waking and enabling happen inside setActive, with no frame run; start waits for the next
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:onEnable"}));
    journal.clear();
    engine.runFrame();
    EXPECT_EQ(journal.front(), "r:start");
    journal.clear();
    parent.setActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:onDisable"}));
}

TEST(LifeCycle, PauseAndResumeReachAwakeComponents) {
    std::vector<std::string> journal;
    Engine engine;
    engine.scenes().activeScene().createObject("a").addComponent<Recorder>(journal);
    // Drops whatever was logged while the component was added, so only the two calls below are
    // compared.
    journal.clear();
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:pause", "r:resume"}));
}

TEST(LifeCycle, TimeScaleZeroStopsFixedStepsButNotFrames) {
    std::vector<std::string> journal;
    Engine engine;
    engine.scenes().activeScene().createObject("a").addComponent<Recorder>(journal);
    engine.time().setTimeScale(0);
    engine.run(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:fixedUpdate"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:update"), 3);
    EXPECT_FLOAT_EQ(engine.time().time(), 0.0f);
    // Unscaled time goes on: three frames of 1/60 s make 0.05 s.
    EXPECT_NEAR(engine.time().unscaledTime(), 3.0f / 60.0f, 1e-6);
}

TEST(LifeCycle, AFrameOfAWholeNumberOfFixedStepsRunsThatManyEveryFrame) {
    struct Case {
        double frameSeconds;
        float fixedSeconds;
        int stepsAFrame;
    };
    // The last number is the frame length divided by the step: 1/30 over 1/120 gives 4.
    const Case cases[] = {{1.0 / 60, 1.0f / 120, 2}, {1.0 / 30, 1.0f / 120, 4}, {1.0 / 60, 1.0f / 60, 1},
                          {1.0 / 50, 1.0f / 100, 2}, {1.0 / 144, 1.0f / 144, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        Time time;
        time.setFixedDeltaTime(c.fixedSeconds);
        // The step is a float and the frame a double, so their ratio is seldom exactly whole. Many
        // frames give the small error time to add up, which could otherwise cost or add a step in
        // some frame.
        for (int frame = 0; frame < 600; ++frame) {
            // The steps are consumed between beginFrame and endFrame, as in a real frame.
            time.beginFrame(c.frameSeconds);
            int steps = 0;
            while (time.consumeFixedStep()) ++steps;
            time.endFrame();
            ASSERT_EQ(steps, c.stepsAFrame) << "frame " << frame;
        }
    }
}

namespace {

// Turns another component off or on, or an object inactive or active, or moves one under
// another, from its own update.
class Switcher : public Component {
public:
    // The targets stay null until a test sets them, so update does nothing in the frames that only
    // prepare the scene.
    Component* disable = nullptr;
    GameObject* deactivate = nullptr;
    Component* enable = nullptr;
    GameObject* activate = nullptr;
    GameObject* reparent = nullptr;
    GameObject* newParent = nullptr;
    // Switches off first, then on, then moves. It repeats this in each frame while the targets are
    // set.
    void update() override {
        if (disable) disable->setEnabled(false);
        if (deactivate) deactivate->setActive(false);
        if (enable) enable->setEnabled(true);
        if (activate) activate->setActive(true);
        if (reparent && newParent) reparent->transform().setParent(&newParent->transform());
    }
};

}  // namespace

TEST(LifeCycle, ComponentTurnedOffEarlierInTheFrameGetsNoMoreCallsThatFrame) {
    std::vector<std::string> journal;
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    // Created first so that its update runs ahead of those of b and c.
    auto& switcher = scene.createObject("switch").addComponent<Switcher>();
    auto& disabled = scene.createObject("b").addComponent<Recorder>(journal, "b");
    GameObject& hidden = scene.createObject("c");
    hidden.addComponent<Recorder>(journal, "c");
    // Gets waking and start out of the way, so they do not appear after the mark.
    engine.runFrame();
    switcher.disable = &disabled;
    switcher.deactivate = &hidden;
    std::size_t mark = journal.size();
    engine.runFrame();
    // Both fixed steps come before any update, so b and c still get them. The switcher's update
    // then turns them off before their own update and lateUpdate.
    std::vector<std::string> expected = {"b:fixedUpdate", "c:fixedUpdate", "b:fixedUpdate",
                                         "c:fixedUpdate", "b:onDisable",   "c:onDisable"};
    EXPECT_EQ(frameCalls(journal, mark), expected);
}

TEST(LifeCycle, ChangesEarlierInTheFrameReachTheLaterCallsOfThatFrame) {
    std::vector<std::string> journal;
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    auto& switcher = scene.createObject("switch").addComponent<Switcher>();
    auto& enabled = scene.createObject("b").addComponent<Recorder>(journal, "b");
    GameObject& shown = scene.createObject("c");
    shown.addComponent<Recorder>(journal, "c");
    GameObject& moved = scene.createObject("d");
    moved.addComponent<Recorder>(journal, "d");
    GameObject& hiddenParent = scene.createObject("hidden");
    // Stays inactive throughout, so whatever moves under it becomes inactive too.
    hiddenParent.setActive(false);
    engine.runFrame();
    enabled.setEnabled(false);
    shown.setActive(false);
    engine.runFrame();  // the frame loop's lists now leave b and c out
    switcher.enable = &enabled;
    switcher.activate = &shown;
    switcher.reparent = &moved;
    switcher.newParent = &hiddenParent;
    std::size_t mark = journal.size();
    engine.runFrame();
    // b and c are enabled at once but join only from lateUpdate, as this frame's updates were
    // already under way. d has had its fixed steps, then gets no update or lateUpdate under the
    // inactive parent.
    std::vector<std::string> expected = {"d:fixedUpdate", "d:fixedUpdate", "b:onEnable",
                                         "c:onEnable", "b:lateUpdate", "c:lateUpdate"};
    EXPECT_EQ(frameCalls(journal, mark), expected);
}
