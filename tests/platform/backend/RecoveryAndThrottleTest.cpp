// Password recovery by e-mail (outbox, reset page) and the throttling of failed logins and
// recovery e-mails, through the real client against an in-process pool-server.

#include "platform/backend/ClientHarness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include "support/HttpTestClient.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace pool::testing {
namespace {

// Exercises account recovery and login throttling end to end: a client harness calls a server
// started for each test, recovery mails are read back as files from the server's outbox, and the
// reset page is used through a plain HTTP client. The recovery tests run once per database engine,
// while the throttle tests lower the limits so that a few calls reach them. Expiry times and
// throttle windows are crossed by advancing the server's clock, not by waiting.
std::vector<std::filesystem::path> mails(const std::filesystem::path& outbox) {
    std::vector<std::filesystem::path> files;
    // A missing outbox counts as no mail; without this check directory_iterator would throw.
    if (!std::filesystem::exists(outbox)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(outbox)) {
        if (entry.path().extension() == ".eml") files.push_back(entry.path());
    }
    // The iterator's order is unspecified, so sorting by path makes files[0] the same on every
    // run. This is name order, not necessarily the order of sending.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode leaves "\r\n" untouched, which the header checks search for. A file that cannot be
// opened reads as an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reset link of a recovery e-mail, split into the server part and the path with its query.
struct ResetLink {
    std::string origin;
    // Keeps the query, so a GET of it opens the link exactly as mailed.
    std::string path;
    // The same token that ends the path, held apart because the form posts it as a field.
    std::string token;
};

std::optional<ResetLink> resetLinkIn(const std::string& mail) {
    std::smatch match;
    if (!std::regex_search(mail, match, std::regex(R"((http://[0-9.]+:[0-9]+)(/\S*\?token=([A-Za-z0-9_-]+)))")))
        return std::nullopt;
    // Each match is converted to a string of its own, so the result does not depend on the mail's
    // text staying alive.
    return ResetLink{match[1], match[2], match[3]};
}

class RecoveryTest : public ::testing::TestWithParam<Engine> {
protected:
    TestDatabase db{GetParam()};
    // Must stay below db: the lambda reads db.location() while the server is built, and reverse
    // destruction ends the server before its database.
    TestPoolServer server{[&](services::ServerConfig& c) { c.database = db.location(); }};
    ClientHarness player{server.backendUrl()};

    // Turns the client's pair of callbacks into one Outcome, so a test can check success or error
    // in line.
    Outcome<Done> sendRecovery(const std::string& email) {
        return player.awaitDone(
            [&](auto ok, auto fail) { player.client().sendAccountRecoveryEmail(email, ok, fail); });
    }
};

TEST_P(RecoveryTest, RecoveryMailHoldsALinkWhosePageSetsANewPassword) {
    auto registered = player.registerUser("anna@example.com", "old-password");
    ASSERT_TRUE(registered.ok());
    ASSERT_TRUE(sendRecovery("anna@example.com").ok());

    auto files = mails(server.outbox());
    ASSERT_EQ(files.size(), 1u);
    std::string mail = readFile(files[0]);
    EXPECT_NE(mail.find("To: <anna@example.com>\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Subject: Reset your Pool password\r\n"), std::string::npos);
    auto link = resetLinkIn(mail);
    ASSERT_TRUE(link) << mail;

    // Connecting to the origin taken from the mail also proves that the mailed host and port lead
    // to the server.
    testing::HttpTestClient page(link->origin);
    auto form = page.get(link->path);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    EXPECT_NE(form->body.find("name=\"password\""), std::string::npos);
    // The page's own address contains the token; this header keeps browsers from passing it on as
    // the referrer.
    EXPECT_EQ(form->header("Referrer-Policy"), "no-referrer");

    // The two refused posts must not use up the link, because the successful reset below sends the
    // same token.
    auto mismatch = page.postForm("/account/reset-password", {{"token", link->token}, {"password", "new-password"}, {"confirm", "typo"}});
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->status, 400);
    // Both fields agree here, so the 400 is about the password itself: five characters are too
    // few.
    auto tooShort = page.postForm("/account/reset-password", {{"token", link->token}, {"password", "12345"}, {"confirm", "12345"}});
    EXPECT_EQ(tooShort->status, 400);
    EXPECT_TRUE(player.emailLogin("anna@example.com", "old-password").ok()) << "refused resets keep the password";

    auto done = page.postForm("/account/reset-password", {{"token", link->token},
                                                                     {"password", "new-password"},
                                                                     {"confirm", "new-password"}});
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 200);

    // The old session ended with the reset, and signing in again with the old password fails.
    auto stale = player.userData(registered.value->playerId);
    ASSERT_FALSE(stale.ok());
    EXPECT_EQ(stale.error->httpStatus, 401);

    // A second client has no earlier session or sign-in, so its results depend on the password
    // alone.
    ClientHarness device{server.backendUrl()};
    EXPECT_FALSE(device.emailLogin("anna@example.com", "old-password").ok());
    auto fresh = device.emailLogin("anna@example.com", "new-password");
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.value->playerId, registered.value->playerId);

    // A link works once.
    EXPECT_EQ(page.get(link->path)->status, 404);
    // The password is long enough and confirmed, so the 404 comes from the spent token; the login
    // below shows that the password stayed as it was.
    auto reuse = page.postForm("/account/reset-password", {{"token", link->token}, {"password", "third-one"}, {"confirm", "third-one"}});
    EXPECT_EQ(reuse->status, 404);
    EXPECT_TRUE(device.emailLogin("anna@example.com", "new-password").ok());
}

TEST_P(RecoveryTest, ResetLinksExpire) {
    ASSERT_TRUE(player.registerUser("anna@example.com", "old-password").ok());
    ASSERT_TRUE(sendRecovery("anna@example.com").ok());
    // at(0) throws when no mail was written, which fails the test instead of reading past the end.
    auto link = resetLinkIn(readFile(mails(server.outbox()).at(0)));
    ASSERT_TRUE(link);
    // The step is exactly the configured lifetime with no margin, so a link of that age must
    // already count as expired.
    server.clock().advance(server.config().backend.passwordResetTtlSeconds);
    testing::HttpTestClient page(link->origin);
    EXPECT_EQ(page.get(link->path)->status, 404);
    auto late = page.postForm("/account/reset-password", {{"token", link->token}, {"password", "new-password"}, {"confirm", "new-password"}});
    EXPECT_EQ(late->status, 404);
    EXPECT_TRUE(player.emailLogin("anna@example.com", "old-password").ok());
}

TEST_P(RecoveryTest, AnAddressWithoutAccountGetsAnErrorAndNoMail) {
    auto refused = sendRecovery("nobody@example.com");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->httpStatus, 404);
    EXPECT_EQ(refused.error->message, "Account with specified email doesn't exist");
    EXPECT_TRUE(mails(server.outbox()).empty());
}

TEST_P(RecoveryTest, RecoveryMailsAreThrottledPerAddress) {
    ASSERT_TRUE(player.registerUser("anna@example.com", "old-password").ok());
    // The limit is read from the server's configuration, so the test follows a changed default.
    int allowed = server.config().backend.throttle.recoveryPerEmail;
    for (int i = 0; i < allowed; ++i) ASSERT_TRUE(sendRecovery("anna@example.com").ok()) << i;
    auto throttled = sendRecovery("anna@example.com");
    ASSERT_FALSE(throttled.ok());
    EXPECT_EQ(throttled.error->httpStatus, 429);
    EXPECT_GT(throttled.error->retryAfterSeconds, 0);
    // One file per allowed request: the throttled one wrote no mail, and no mail replaced an
    // earlier one.
    EXPECT_EQ(mails(server.outbox()).size(), static_cast<std::size_t>(allowed));

    server.clock().advance(server.config().backend.throttle.recoveryWindowSeconds);
    EXPECT_TRUE(sendRecovery("anna@example.com").ok());
}

// The account limit lies below the address limit so that each can be reached alone: three failures
// on one account leave the address at three of six, and six accounts with one failure each stay
// below three.
class ThrottleTest : public ::testing::Test {
protected:
    TestPoolServer server{[](services::ServerConfig& c) {
        c.backend.throttle.loginFailuresPerAccount = 3;
        c.backend.throttle.loginFailuresPerAddress = 6;
        c.backend.throttle.loginWindowSeconds = 60;
    }};
    ClientHarness player{server.backendUrl()};
};

TEST_F(ThrottleTest, FailedLoginsOfAnAccountAreThrottledThenForgiven) {
    ASSERT_TRUE(player.registerUser("anna@example.com", "right-password").ok());
    // The failure that reaches the limit is still answered 401; only the fourth attempt is
    // throttled.
    for (int i = 0; i < 3; ++i) {
        auto wrong = player.emailLogin("anna@example.com", "wrong-password");
        ASSERT_FALSE(wrong.ok());
        EXPECT_EQ(wrong.error->httpStatus, 401) << i;
    }
    // Even the right password waits now: guessing cannot go on at full speed.
    auto throttled = player.emailLogin("anna@example.com", "right-password");
    ASSERT_FALSE(throttled.ok());
    EXPECT_EQ(throttled.error->httpStatus, 429);
    EXPECT_EQ(throttled.error->code, "TooManyRequests");
    EXPECT_GT(throttled.error->retryAfterSeconds, 0);
    EXPECT_LE(throttled.error->retryAfterSeconds, 60);

    // Advances by just the time the server named, so a client that waits that long must be let in.
    server.clock().advance(throttled.error->retryAfterSeconds);
    EXPECT_TRUE(player.emailLogin("anna@example.com", "right-password").ok());
}

TEST_F(ThrottleTest, FailedLoginsFromOneAddressAreThrottledAcrossAccounts) {
    for (int i = 0; i < 6; ++i) {
        // A new account name each time keeps every account at one failure, so only the count for
        // the network address grows to six. None of these accounts exists, yet the answer is the
        // 401 of a wrong password.
        auto wrong = player.emailLogin("user" + std::to_string(i) + "@example.com", "whatever");
        ASSERT_EQ(wrong.error->httpStatus, 401) << i;
    }
    // A guest login involves no password or e-mail, which shows that the limit holds for the
    // network address whatever the kind of sign-in.
    auto guest = player.guestLogin("a-device");
    ASSERT_FALSE(guest.ok());
    EXPECT_EQ(guest.error->httpStatus, 429);
    server.clock().advance(60);
    EXPECT_TRUE(player.guestLogin("a-device").ok());
}

TEST_F(ThrottleTest, RegisteringTakenAddressesIsThrottledLikeFailedLogins) {
    // Per account: the same taken address again and again.
    ASSERT_TRUE(player.registerUser("anna@example.com", "anna-password").ok());
    // A 409 reveals that an address has an account, so each one counts like a failed login.
    for (int i = 0; i < 3; ++i) {
        auto taken = player.registerUser("anna@example.com", "another-password");
        ASSERT_FALSE(taken.ok());
        EXPECT_EQ(taken.error->httpStatus, 409) << i;
    }
    auto throttled = player.registerUser("anna@example.com", "another-password");
    ASSERT_FALSE(throttled.ok());
    EXPECT_EQ(throttled.error->httpStatus, 429);
    EXPECT_GT(throttled.error->retryAfterSeconds, 0);

    // Per network address: many different addresses, as a list of them would be tried.
    server.clock().advance(60);
    // Successful registrations do not count: after these six, all six attempts on taken addresses
    // are still answered 409 and not 429.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(player.registerUser("user" + std::to_string(i) + "@example.com", "password-" + std::to_string(i)).ok());
    for (int i = 0; i < 6; ++i) {
        auto taken = player.registerUser("user" + std::to_string(i) + "@example.com", "guess-password");
        EXPECT_EQ(taken.error->httpStatus, 409) << i;
    }
    // One address is taken and one is free; both must get the same 429.
    for (const std::string address : {"user0@example.com", "nobody@example.com"}) {
        auto answer = player.registerUser(address, "any-password");
        ASSERT_FALSE(answer.ok()) << "a throttled address learns nothing, taken or free: " << address;
        EXPECT_EQ(answer.error->httpStatus, 429) << address;
    }
    server.clock().advance(60);
    // This address was refused above, so success now also shows that the throttled attempt created
    // no account.
    EXPECT_TRUE(player.registerUser("nobody@example.com", "any-password").ok());
}

TEST_P(RecoveryTest, BlanksAndCaseOfAnAddressMakeNoSecondAccount) {
    auto anna = player.registerUser("  Anna@Example.COM ", "anna-password");
    ASSERT_TRUE(anna.ok()) << anna.error->message;
    for (const std::string lookAlike : {"anna@example.com", " anna@example.com", "ANNA@EXAMPLE.COM\t"}) {
        auto again = player.registerUser(lookAlike, "eve-password");
        ASSERT_FALSE(again.ok()) << lookAlike;
        EXPECT_EQ(again.error->httpStatus, 409) << lookAlike;
        // Besides being refused for registration, each spelling must sign in to the same player.
        auto login = player.emailLogin(lookAlike, "anna-password");
        ASSERT_TRUE(login.ok()) << lookAlike;
        EXPECT_EQ(login.value->playerId, anna.value->playerId);
    }
    ASSERT_TRUE(sendRecovery(" anna@EXAMPLE.com").ok());
    auto files = mails(server.outbox());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(readFile(files[0]).find("To: <anna@example.com>\r\n"), std::string::npos);
}

// Runs each TEST_P of RecoveryTest once per engine, with engineName supplying the suffix of the
// test names; without it gtest would have no parameters to run them with.
INSTANTIATE_TEST_SUITE_P(Recovery, RecoveryTest, kBothEngines, engineName);

}  // namespace
}  // namespace pool::testing
