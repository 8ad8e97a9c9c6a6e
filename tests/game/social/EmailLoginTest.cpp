// The e-mail account through the login screen's dialogs against a real pool-server: registration
// (refused input is never sent; the service's refusal is shown), login (a wrong password shows the
// label), the password reset (both label texts, the mail in the outbox), and the automatic login of
// the next start, also when it fails.

#include "LoginRig.h"
#include "game/social/PlayFabManager.h"
#include "platform/engine/storage/StorageSystem.h"

#include <filesystem>

namespace pool::game {
namespace {

// Walks the login screen's dialogs by typing into named fields and pressing named buttons, then
// compares what is shown with what the device and the server have stored. The register dialog is
// reached through the login dialog, so both opening helpers need the login canvas in front; a test
// that logs out waits for it first. registerWith and logInWith return right after the confirm
// button, so callers wait for the outcome with runUntil or reachesMenu. A failed ASSERT inside a
// helper leaves only that helper, and the calling test goes on.
class EmailLoginTest : public LoginRig {
  protected:
    void openLoginDialog() {
        press("IDLoginButton");
        ASSERT_TRUE(shows("IdLoginDialog"));
        EXPECT_FALSE(shows("LoginCanvas"));
    }
    void openRegisterDialog() {
        openLoginDialog();
        press("ShowRegisterButton");
        ASSERT_TRUE(shows("IdRegisterDialog"));
        EXPECT_FALSE(shows("IdLoginDialog"));
    }
    void registerWith(const std::string& email, const std::string& password, const std::string& nickname) {
        type("RegisterEmail", email);
        type("RegisterPassword", password);
        type("RegisterNickname", nickname);
        press("RegisterConfirmButton");
    }
    void logInWith(const std::string& email, const std::string& password) {
        type("LoginEmail", email);
        type("LoginPassword", password);
        press("LoginConfirmButton");
    }
    /// Whether the back-end knows the address (an e-mail login of another device with any password
    /// tells "wrong password" from "no account" by the recovery call).
    bool accountExists(const std::string& email) {
        // The recovery call succeeds without a value, so the lambda passes true on to give await
        // something to hold. Any error counts as "no account". For a known address the call can
        // itself put a mail in the outbox, so keep it out of tests that count mails.
        auto sent = await<bool>([&](auto ok, auto fail) {
            otherDevice().sendAccountRecoveryEmail(email, [ok] { ok(true); }, fail);
        });
        return sent.has_value();
    }
    std::size_t mailsInOutbox() {
        // directory_iterator throws on a missing folder, so a folder that is not there counts as
        // no mail.
        if (!std::filesystem::exists(server.outbox())) return 0;
        std::size_t n = 0;
        // The comparison adds 1 for an .eml file and 0 for anything else.
        for (const auto& entry : std::filesystem::directory_iterator(server.outbox()))
            n += entry.path().extension() == ".eml";
        return n;
    }
};

TEST_F(EmailLoginTest, InvalidRegistrationInputIsRefusedWithoutARequest) {
    struct Case {
        const char* why;
        const char* email;
        const char* password;
        const char* nickname;
    };
    // Each row breaks one rule and keeps the other fields acceptable, so a failure points at that
    // rule. The addresses all differ, so accountExists answers for its own row alone.
    const Case cases[] = {
        {"a password of 5 characters", "five@example.com", "12345", "Five"},
        {"an empty nickname", "empty@example.com", "a-long-password", ""},
        {"an upper-case first letter", "Upper@example.com", "a-long-password", "Upper"},
        {"no domain", "nobody@", "a-long-password", "Nobody"},
        {"two dots in a row", "two..dots@example.com", "a-long-password", "Dots"},
    };
    startGame();
    openRegisterDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        registerWith(c.email, c.password, c.nickname);
        runFrames(3);
        EXPECT_TRUE(shows("RegisterInvalidInput"));
        EXPECT_EQ(textOf("RegisterInvalidInput"), "Invalid input specified");
        EXPECT_TRUE(shows("IdRegisterDialog"));
        EXPECT_FALSE(accountExists(c.email)) << "nothing was sent";
    }
    // A successful registration writes this key, so its absence shows that no login was recorded.
    EXPECT_FALSE(storage().preferences().hasKey("LoggedType"));
}

TEST_F(EmailLoginTest, ARegistrationReachesTheMenuWithTheNicknameAndTheStartingCoins) {
    startGame();
    openRegisterDialog();
    registerWith("new.player@example.com", "a-long-password", "Sami");
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(preference("LoggedType"), "EmailAccount");
    EXPECT_EQ(preference("email_account"), "new.player@example.com");
    EXPECT_EQ(preference("password"), "<none>") << "the password is not a plain preference";
    // The password lives in the credential store instead, and is readable only through reveal().
    auto stored = storage().credentials().password("password");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->reveal(), "a-long-password");
    // Name and coins are checked both in the server's records and in the menu's texts below.
    auto data = userDataOf(playFab()->PlayFabId);
    EXPECT_EQ(data["PlayerName"], "Sami");
    EXPECT_EQ(data["LoggedType"], "EmailAccount");
    EXPECT_EQ(data["FirstTitleLogin"], "1");
    EXPECT_EQ(data["Coins"], "500");
    EXPECT_EQ(textOf("PlayerName"), "Sami");
    EXPECT_EQ(textOf("CoinsText"), "500");
}

TEST_F(EmailLoginTest, ARegistrationTheServiceRefusesShowsItsMessage) {
    startGame();
    openRegisterDialog();
    registerWith("taken@example.com", "a-long-password", "First");
    ASSERT_TRUE(reachesMenu());
    logOut();
    ASSERT_TRUE(runUntil([this] { return shows("LoginCanvas"); }));
    openRegisterDialog();
    // The input itself is valid and only the address is taken, so the refusal has to come from the
    // service.
    registerWith("taken@example.com", "another-password", "Second");
    ASSERT_TRUE(runUntil([this] { return shows("RegisterInvalidInput"); }));
    // The fixed text belongs to the local input check; any other non-empty text is the service's
    // own message.
    EXPECT_NE(textOf("RegisterInvalidInput"), "Invalid input specified");
    EXPECT_FALSE(textOf("RegisterInvalidInput").empty());
    EXPECT_TRUE(shows("IdRegisterDialog"));
}

TEST_F(EmailLoginTest, AWrongPasswordShowsTheLabelAndTheRightOneLogsIn) {
    startGame();
    openRegisterDialog();
    registerWith("login@example.com", "the-password", "Lina");
    ASSERT_TRUE(reachesMenu());
    const std::string playerId = playFab()->PlayFabId;
    logOut();
    ASSERT_TRUE(runUntil([this] { return shows("LoginCanvas"); }));

    openLoginDialog();
    // The label has to start hidden, or the wait after the wrong password would succeed at once.
    EXPECT_FALSE(shows("LoginInvalidEmailorPassword"));
    logInWith("login@example.com", "not-the-password");
    ASSERT_TRUE(runUntil([this] { return shows("LoginInvalidEmailorPassword"); }));
    EXPECT_TRUE(shows("IdLoginDialog"));
    // Registration had stored this address, so the check covers both the logout that removed it
    // and the failed login that must not write it again.
    EXPECT_FALSE(storage().preferences().hasKey("email_account"));

    logInWith("login@example.com", "the-password");
    ASSERT_TRUE(reachesMenu());
    // The same id proves a login to the existing account, not a newly made one.
    EXPECT_EQ(playFab()->PlayFabId, playerId);
    EXPECT_EQ(textOf("PlayerName"), "Lina") << "the name comes from the account";
}

TEST_F(EmailLoginTest, ThePasswordResetSaysWhetherTheMailWentAndTheMailLandsInTheOutbox) {
    startGame();
    openRegisterDialog();
    registerWith("reset@example.com", "the-password", "Rita");
    ASSERT_TRUE(reachesMenu());
    logOut();
    ASSERT_TRUE(runUntil([this] { return shows("LoginCanvas"); }));
    openLoginDialog();
    press("ShowForgetPasswordButton");
    ASSERT_TRUE(shows("ForgetPasswordDialog"));

    type("ResetPasswordEmail", "nobody@example.com");
    press("ResetPasswordConfirmButton");
    ASSERT_TRUE(runUntil([this] { return shows("ResetPasswordInformationText"); }));
    EXPECT_EQ(textOf("ResetPasswordInformationText"), "Account with specified email doesn't exist");
    // With the outbox still empty here, the single mail counted later must come from the second
    // request.
    EXPECT_EQ(mailsInOutbox(), 0u);

    type("ResetPasswordEmail", "reset@example.com");
    press("ResetPasswordConfirmButton");
    // The label is already visible from the first request, so the wait is for its new text.
    ASSERT_TRUE(runUntil([this] {
        return textOf("ResetPasswordInformationText") == "Email sent to your address. Check your inbox";
    }));
    EXPECT_EQ(mailsInOutbox(), 1u);
    press("CloseForgetPasswordButton");
    EXPECT_TRUE(shows("LoginCanvas"));
    EXPECT_FALSE(shows("ForgetPasswordDialog"));
}

TEST_F(EmailLoginTest, TheNextStartLogsInWithTheStoredAddressAndPassword) {
    startGame();
    openRegisterDialog();
    registerWith("again@example.com", "the-password", "Adam");
    ASSERT_TRUE(reachesMenu());
    const std::string playerId = playFab()->PlayFabId;

    // There is no logOut before this second start, so the stored address and password are still
    // there for the automatic login.
    startGame();
    EXPECT_TRUE(shows("SplashCanvas"));
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(playFab()->PlayFabId, playerId);
    EXPECT_EQ(textOf("PlayerName"), "Adam");
}

TEST_F(EmailLoginTest, AFailedAutomaticLoginLandsOnTheLoginDialogWithItsLabel) {
    startGame();
    openRegisterDialog();
    registerWith("stale@example.com", "the-password", "Sara");
    ASSERT_TRUE(reachesMenu());
    // Only the device's copy changes; the account keeps its password, so the next automatic login
    // sends a wrong one.
    storage().credentials().storePassword("password", log::Secret("a-password-that-changed"));

    startGame();
    EXPECT_TRUE(shows("SplashCanvas"));
    ASSERT_TRUE(runUntil([this] { return shows("LoginInvalidEmailorPassword"); }));
    EXPECT_FALSE(shows("SplashCanvas")) << "the loading screen does not stay up";
    EXPECT_TRUE(shows("IdLoginDialog"));
}

}  // namespace
}  // namespace pool::game
