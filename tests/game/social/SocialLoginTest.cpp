// The social sign-in through the network's own page (driven over HTTP as a browser would): a new
// account made on the sign-up page, an existing account signed in, a cancelled or failed page
// leaving the login screen as it was, and the session kept for the next start.

#include "FakeBrowser.h"
#include "LoginRig.h"
#include "game/social/FacebookManager.h"
#include "game/social/PlayFabManager.h"
#include "platform/engine/core/Image.h"
#include "platform/engine/storage/StorageSystem.h"

namespace pool::game {
namespace {

// The login rig with a scripted browser in place of a real one. A test starts the game, opens the
// page, answers it through signUp or signIn, and then waits for the game, because the result of
// the page reaches the game over later frames.
class SocialLoginTest : public LoginRig {
  protected:
    // Runs before any test body, so the opener is in the settings before the first startGame().
    SocialLoginTest() { settings.openSignInPage = browser.opener(); }

    /// Presses the social button and waits until the page's address is with the browser.
    void openPage() {
        // A test may open the page twice, so the earlier address is dropped and the checks below
        // see the new one.
        browser.pageUrl.clear();
        press("FbLoginButton");
        ASSERT_TRUE(browser.opened());
        EXPECT_TRUE(shows("SocialWaitDialog"));
        EXPECT_EQ(textOf("SocialWaitAddress"), browser.pageUrl) << "to open by hand when no browser opens";
        EXPECT_NE(browser.pageUrl.find("code_challenge_method=S256"), std::string::npos);
        EXPECT_NE(browser.pageUrl.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos);
    }
    // Waits only for the dialog to close, then checks the rest at once: the login canvas is up,
    // the splash is not, and no login type was stored.
    bool loginScreenAsItWas() {
        return runUntil([this] { return !shows("SocialWaitDialog"); }) && shows("LoginCanvas") &&
               !shows("SplashCanvas") && !storage().preferences().hasKey("LoggedType");
    }

    FakeBrowser browser;
};

TEST_F(SocialLoginTest, ANewAccountMadeOnTheSignUpPageReachesTheMenuWithItsFirstNameAndPicture) {
    startGame();
    openPage();
    EXPECT_EQ(browser.signUp("amira.k", "Amira", "a-good-password"), 302);
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(preference("LoggedType"), "Facebook");
    const std::string playerId = playFab()->PlayFabId;
    auto data = userDataOf(playerId);
    EXPECT_EQ(data["LoggedType"], "Facebook");
    EXPECT_EQ(data["PlayerName"], "Amira");
    // With an empty id the picture check below would match any address containing
    // "/social/picture/".
    EXPECT_FALSE(data["FacebookID"].empty());
    EXPECT_EQ(data["FacebookID"], GameManager::Instance().facebookIDMy);
    EXPECT_NE(data["PlayerAvatarUrl"].find("/social/picture/" + data["FacebookID"]), std::string::npos);
    EXPECT_EQ(data["Coins"], "500");
    EXPECT_EQ(textOf("PlayerName"), "Amira");
    // The picture may come after the menu, so it is awaited; stopping the test on failure also
    // keeps the next check from using a null avatar.
    ASSERT_TRUE(runUntil([] { return GameManager::Instance().avatarMy != nullptr; }));
    EXPECT_EQ(GameManager::Instance().avatarMy->width(), 200);
    EXPECT_EQ(storage().preferences().getString("LoggedType"), "Facebook");
}

TEST_F(SocialLoginTest, AnExistingAccountKeepsItsStoredNameAndTheNextStartNeedsNoPage) {
    startGame();
    openPage();
    browser.signUp("omar.z", "Omar", "a-good-password");
    ASSERT_TRUE(reachesMenu());
    const std::string playerId = playFab()->PlayFabId;
    // Another device renames the player; the social first name stays "Omar".
    bool renamed = false;
    playFab()->updatePlayerName("OmarTheGreat", [&](const std::string&) { renamed = true; });
    // The rename must be answered before the restart, and the callback writes to a local variable
    // of this test.
    ASSERT_TRUE(runUntil([&] { return renamed; }));

    startGame();  // the stored social session replays
    browser.pageUrl.clear();
    ASSERT_TRUE(reachesMenu());
    EXPECT_FALSE(browser.opened()) << "no page for a stored session";
    EXPECT_EQ(playFab()->PlayFabId, playerId);
    // "Omar" here would mean that the social first name had replaced the stored one.
    EXPECT_EQ(GameManager::Instance().nameMy, "OmarTheGreat");
    EXPECT_EQ(userDataOf(playerId)["PlayerName"], "OmarTheGreat");
}

TEST_F(SocialLoginTest, SigningInOnThePageWithAnExistingSocialUser) {
    startGame();
    openPage();
    browser.signUp("lena", "Lena", "lenas-password");
    ASSERT_TRUE(reachesMenu());
    const std::string playerId = playFab()->PlayFabId;
    logOut();
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    runFrames(1);
    ASSERT_TRUE(shows("LoginCanvas"));

    openPage();
    // The wrong password does not use up the page: the second signIn answers the same one, with no
    // new openPage().
    EXPECT_EQ(browser.signIn("lena", "wrong-password"), 401) << "the page says so and stays";
    EXPECT_TRUE(shows("SocialWaitDialog"));
    EXPECT_EQ(browser.signIn("lena", "lenas-password"), 302);
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(playFab()->PlayFabId, playerId);
}

TEST_F(SocialLoginTest, CancellingOnThePageLeavesTheLoginScreenAsItWas) {
    startGame();
    openPage();
    // Cancelling also ends in a redirect; only the error in its address tells it from a successful
    // sign-in.
    EXPECT_EQ(browser.signIn("", "", true), 302);
    EXPECT_NE(browser.lastRedirect.find("error=access_denied"), std::string::npos);
    EXPECT_TRUE(loginScreenAsItWas());
}

TEST_F(SocialLoginTest, CancellingInTheGameWhileThePageIsOpenLeavesTheLoginScreenAsItWas) {
    startGame();
    openPage();
    press("CancelSocialSignInButton");
    EXPECT_TRUE(loginScreenAsItWas());
    EXPECT_EQ(browser.signUp("late", "Late", "a-good-password"), 302) << "the page still answers";
    // The dialog is already closed, so the check below would pass at once; these frames give the
    // late answer time to arrive first.
    runFrames(30);
    EXPECT_TRUE(loginScreenAsItWas()) << "a late answer does not log in";
}

TEST_F(SocialLoginTest, AStoredSessionTheNetworkNoLongerTakesGoesBackToTheLoginScreenWithItsMessage) {
    startGame();
    openPage();
    browser.signUp("nadia", "Nadia", "a-good-password");
    ASSERT_TRUE(reachesMenu());
    // The user id in front of the line break stays right and only the token is replaced, so it is
    // the token that gets refused.
    storage().credentials().storePassword(FacebookManager::kSocialSessionKey,
                                          log::Secret(GameManager::Instance().facebookIDMy.value_or("") + "\nnot-a-token"));
    startGame();
    EXPECT_TRUE(shows("SplashCanvas"));
    ASSERT_TRUE(runUntil([this] { return shows("LoginCanvas"); }));
    EXPECT_FALSE(shows("SplashCanvas"));
    EXPECT_TRUE(shows("LoginMessage"));
    EXPECT_FALSE(storage().credentials().password(FacebookManager::kSocialSessionKey)) << "the dead session is forgotten";
}

}  // namespace
}  // namespace pool::game
