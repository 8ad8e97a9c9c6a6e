// The social network's own screens, driven by pointer presses on the headless engine: the
// recipient picker and the share dialog, what they answer, and the shown/hidden callback.

#include "SocialHarness.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/social/SocialDialogOverlay.h"

namespace pool::testing {
namespace {

using platform::social::AppRequestParams;
using platform::social::AppRequestResult;
using platform::social::ShareResult;
using platform::social::SocialDialogOverlay;

// These tests go through SocialPlatform, which puts an overlay on the screen, and press its
// buttons as a player would. SetUp records the calls of the shown/hidden callback, so a test can
// check their exact number and order.
class SocialDialogTest : public ::testing::Test {
protected:
    SocialHarness h;
    StandInUser anna = h.player("anna");
    StandInUser carla = h.user("carla");
    StandInUser dave = h.user("dave");
    // false is recorded when a dialog covers the game and true when the game is visible again, so
    // one complete dialog leaves {false, true}.
    std::vector<bool> shownHidden;

    void SetUp() override {
        h.befriend(anna, carla);
        h.befriend(anna, dave);
        h.signInAs(anna);
        h.social->init({}, [this](bool shown) { shownHidden.push_back(shown); });
    }

    // The overlay appears only after the server has answered, so frames must run first. The result
    // is null after a timeout; callers assert on it before use. The scene owns the overlay, so the
    // pointer must not be used once the dialog has closed.
    SocialDialogOverlay* waitForDialog() {
        EXPECT_TRUE(h.runUntil([&] { return h.social->openDialog() != nullptr; }));
        return h.social->openDialog();
    }
};

TEST_F(SocialDialogTest, PickedFriendsAreSentAndTheGameIsCoveredMeanwhile) {
    std::optional<AppRequestResult> result;
    h.social->appRequest({"Zumo Invite friends", {}, {"app_non_users"}, 0, "", ""},
                         [&](const AppRequestResult& r) { result = r; });
    auto* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownHidden, (std::vector<bool>{false}));
    EXPECT_FALSE(dialog->sendButton()->interactable);  // nobody picked yet

    h.tap(*dialog->rowOf(dave.id));
    h.runFrames(20);  // the friends' pictures arrive
    h.picture("recipient-picker");
    // carla is pressed twice, so her row goes on and off again and only dave remains.
    h.tap(*dialog->rowOf(carla.id));
    h.tap(*dialog->rowOf(carla.id));  // a second press unpicks
    EXPECT_EQ(dialog->picked(), (std::set<std::string>{dave.id}));
    h.tap(dialog->sendButton()->gameObject());
    ASSERT_TRUE(h.runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->error.empty()) << result->error;
    EXPECT_EQ(result->to, (std::vector<std::string>{dave.id}));
    EXPECT_EQ(shownHidden, (std::vector<bool>{false, true}));
    // The answer can arrive before the overlay is gone, so one more frame runs before checking for
    // null.
    h.runFrames(1);
    EXPECT_EQ(h.social->openDialog(), nullptr);
}

TEST_F(SocialDialogTest, CancelAnswersCancelledOnceAndAMaximumStopsFurtherPicks) {
    // A vector rather than an optional, so that a second call of the callback would be noticed.
    std::vector<AppRequestResult> results;
    h.social->appRequest({"Come play", {}, {}, 1, "", ""}, [&](const AppRequestResult& r) { results.push_back(r); });
    auto* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    h.tap(*dialog->rowOf(carla.id));
    // With a maximum of 1 the press on dave is ignored; it does not replace carla.
    h.tap(*dialog->rowOf(dave.id));
    EXPECT_EQ(dialog->picked(), (std::set<std::string>{carla.id}));

    // A second request while the picker is open is refused at once.
    std::optional<AppRequestResult> busy;
    h.social->appRequest({"Again", {}, {}, 0, "", ""}, [&](const AppRequestResult& r) { busy = r; });
    // No frame has run since the request, so the refusal must come from within the call itself.
    // The open picker stays usable afterwards.
    ASSERT_TRUE(busy.has_value());
    EXPECT_NE(busy->error.find("DialogOpen"), std::string::npos);

    h.tap(dialog->cancelButton()->gameObject());
    ASSERT_TRUE(h.runUntil([&] { return !results.empty(); }));
    // Gives a repeated answer a few frames to show up before the count is checked.
    h.runFrames(3);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].cancelled);
    EXPECT_TRUE(results[0].to.empty());
}

TEST_F(SocialDialogTest, ADialogLeftUnansweredWhenDestroyedAnswersCancelled) {
    std::optional<AppRequestResult> result;
    h.social->appRequest({"Come play", {}, {}, 0, "", ""}, [&](const AppRequestResult& r) { result = r; });
    auto* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    // Removes the overlay without pressing a button. The request must still be answered and the
    // game reported visible, or the caller would wait for good.
    h.engine.scenes().persistentScene().destroy(dialog->gameObject());
    ASSERT_TRUE(h.runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->cancelled);
    EXPECT_EQ(shownHidden, (std::vector<bool>{false, true}));
}

TEST_F(SocialDialogTest, TheShareDialogPostsOrCancels) {
    // Both rounds share one fixture, so the first dialog must be gone before the second request;
    // the frame at the end of the loop sees to that.
    for (bool post : {true, false}) {
        std::optional<ShareResult> result;
        h.social->shareLink({"https://play.google.com/store/apps/details?id=dev.pool", "I'm playing Pool!", ""},
                            [&](const ShareResult& r) { result = r; });
        auto* dialog = waitForDialog();
        ASSERT_NE(dialog, nullptr);
        if (post) h.picture("share-dialog");
        h.tap((post ? dialog->sendButton() : dialog->cancelButton())->gameObject());
        ASSERT_TRUE(h.runUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->cancelled, !post);
        EXPECT_TRUE(result->error.empty()) << result->error;
        h.runFrames(1);
    }
    EXPECT_EQ(shownHidden, (std::vector<bool>{false, true, false, true}));
}

TEST(SocialDialogSignedOut, WithoutASignedInUserTheRequestAnswersAnError) {
    SocialHarness h;
    std::optional<AppRequestResult> result;
    h.social->appRequest({"Come play", {}, {}, 0, "", ""}, [&](const AppRequestResult& r) { result = r; });
    // Checked without running a frame: the error is delivered during the call. The fixture is not
    // used here because its SetUp signs anna in.
    ASSERT_TRUE(result.has_value());
    EXPECT_NE(result->error.find("NotSignedIn"), std::string::npos);
}

}  // namespace
}  // namespace pool::testing
