// The application switches, driven through scripted window events.

#include "platform/engine/app/Application.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/app/FramePacer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pool::engine {
namespace {

// Tests the application layer without a display. Window and key events are queued on a headless
// engine, and the application's state is read after the frame that handles them. The parts that
// touch the system are tested apart from it: the URL opener starts a small script, reachability is
// judged on made-up interface lists, and the frame pacer runs on a clock held by the test.
class PauseRecorder : public Component {
  public:
    void onApplicationPause(bool paused) override { seen.push_back(paused); }
    std::vector<bool> seen;
};

class ApplicationTest : public ::testing::Test {
  protected:
    // The systems must be added before they are looked up; the two pointers are used by the tests
    // without further checks.
    ApplicationTest() {
        addEngineSystems(engine, EngineSetup{});
        app = engine.system<Application>();
        input = engine.system<InputSystem>();
    }
    // All events of one call are handled in the same frame, and those of separate calls in
    // successive frames, so a test chooses the grouping by how it splits its calls.
    void frame(std::vector<InputEvent> events) {
        for (auto& e : events) input->queue(std::move(e));
        engine.runFrame();
    }
    Engine engine;
    Application* app = nullptr;
    InputSystem* input = nullptr;
};

TEST_F(ApplicationTest, HeadlessSetupDrawsNothingAndNeedsNoDisplay) {
    auto* render = engine.system<RenderSystem>();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->painter(), nullptr);
    EXPECT_EQ(engine.run(3), 3);
}

// Looking at another program (the focus goes) is not the background; a window out of sight is.
TEST_F(ApplicationTest, AHiddenWindowPausesAndResumesOnceAndALostFocusNever) {
    auto& recorder = engine.scenes().activeScene().createObject("Recorder").addComponent<PauseRecorder>();
    frame({InputEvent::focusLost()});
    EXPECT_FALSE(app->paused());
    frame({InputEvent::focusGained()});
    EXPECT_TRUE(recorder.seen.empty());
    // The second hidden event falls in the same frame, and the second shown event comes a frame
    // after the first; neither may add an entry, so the recorder ends with one pause and one
    // resume.
    frame({InputEvent::focusLost(), InputEvent::windowHidden(), InputEvent::windowHidden()});
    EXPECT_TRUE(app->paused());
    frame({InputEvent::windowShown()});
    frame({InputEvent::windowShown(), InputEvent::focusGained()});
    EXPECT_EQ(recorder.seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app->paused());
}

TEST_F(ApplicationTest, TheWindowsCloseButtonQuits) {
    frame({});
    EXPECT_FALSE(engine.quitRequested());
    frame({InputEvent::windowClose()});
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ApplicationTest, F11TogglesFullScreen) {
    frame({InputEvent::keyDown(Key::F11)});
    EXPECT_TRUE(app->fullScreen());
    frame({InputEvent::keyDown(Key::F11, true)});  // a held key does not toggle again
    EXPECT_TRUE(app->fullScreen());
    // A release and a new press count as a fresh press even within one frame.
    frame({InputEvent::keyUp(Key::F11), InputEvent::keyDown(Key::F11)});
    EXPECT_FALSE(app->fullScreen());
}

TEST_F(ApplicationTest, ScreenSleepAndTitleAreKept) {
    app->setScreenSleep(false);
    EXPECT_FALSE(app->screenSleep());
    app->setTitle("pool - table 3");
    EXPECT_EQ(app->title(), "pool - table 3");
}

TEST(UrlOpenerTest, AcceptsOnlyPlainWebAndMailAddresses) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is matched without regard to case and needs something after it. A leading dash
    // could be taken for an option by the opener program, and blanks or line breaks are refused
    // anywhere in the address.
    const Case cases[] = {
        {"https://example.test/app?id=1&x=2", true},
        {"HTTP://example.test", true},
        {"mailto:a@b.test", true},
        {"-https://x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://x.test/a b", false},
        {"https://x.test/\n--help", false},
        {"", false},
        {"https:", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::acceptable(c.url), c.ok) << c.url;
}

TEST(UrlOpenerTest, TheAddressReachesTheOpenerAsOneArgumentThatNoShellReads) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "url_opener_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto opener = dir / "opener";
    {
        // The inner block closes the script before it is started: its text must be on disk, and
        // Linux refuses to execute a file still open for writing.
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << (dir / "seen").string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    UrlOpener urls(opener.string());
    std::string url = "https://x.test/?q=$(touch%20" + (dir / "pwned").string() + ");a=`id`&b='c'";
    ASSERT_TRUE(urls.open(url));
    // Waits for the script to end; otherwise the file could be read before it is written.
    urls.reap(true);
    std::ifstream seen(dir / "seen");
    std::string got((std::istreambuf_iterator<char>(seen)), {});
    // The address holds quotes, backquotes, "$(", ";" and "&", which a shell would expand or split
    // on. An exact match with a count of one shows that it arrived whole.
    EXPECT_EQ(got, "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_EQ(urls.running(), 0u);
}

TEST(UrlOpenerTest, AMissingOpenerFailsCleanly) {
    UrlOpener urls("/nonexistent/opener-program");
    EXPECT_FALSE(urls.open("https://x.test"));
    EXPECT_FALSE(urls.open("not a url"));
}

// Each rejected interface fails for its own reason: lo is loopback, down is not up, and bare has
// no address.
TEST(NetworkReachabilityTest, OnlyAnInterfaceBeyondLoopbackThatIsUpWithAnAddressCounts) {
    NetworkInterface lo{"lo", true, true, true, true};
    NetworkInterface wifi{"wlan0", true, true, false, true};
    NetworkInterface down{"eth0", false, false, false, true};
    NetworkInterface bare{"eth1", true, true, false, false};
    EXPECT_EQ(reachabilityOf({}), NetworkReachability::NotReachable);
    EXPECT_EQ(reachabilityOf({lo, down, bare}), NetworkReachability::NotReachable);
    EXPECT_EQ(reachabilityOf({lo, wifi}), NetworkReachability::ReachableViaLocalAreaNetwork);
    // The desktop's own list always names at least its loopback.
    auto interfaces = networkInterfaces();
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](auto& i) { return i.loopback; }));
}

TEST(FramePacerTest, SleepsUntilTheNextFrameIsDueAndStartsAgainAfterALateFrame) {
    using namespace std::chrono;
    FramePacer::Clock::time_point now{};
    std::vector<FramePacer::Clock::time_point> sleeps;
    // At 50 frames a second a frame is due every 20 ms. Time and sleep are passed in as functions,
    // and the fake sleep moves the clock straight to the requested moment.
    FramePacer pacer(
        50, [&] { return now; },
        [&](auto t) {
            sleeps.push_back(t);
            now = t;
        });
    Engine engine;
    pacer.endFrame(engine);  // first frame: the count starts
    now += milliseconds(5);
    pacer.endFrame(engine);
    ASSERT_EQ(sleeps.size(), 1u);
    // The first frame ended at 0 and set the next for 20 ms; the second ended at 5 ms and slept
    // until then.
    EXPECT_EQ(sleeps[0].time_since_epoch(), milliseconds(20));
    now += milliseconds(100);  // a long frame
    pacer.endFrame(engine);
    EXPECT_EQ(sleeps.size(), 1u);
    // The long frame ends at 120 ms, well past its due time of 40, so there is no sleep. The next
    // frame is due at 140, counted from now, so the pacer does not rush frames to catch up.
    EXPECT_EQ(pacer.nextFrame(), now + milliseconds(20));
}

}  // namespace
}  // namespace pool::engine
