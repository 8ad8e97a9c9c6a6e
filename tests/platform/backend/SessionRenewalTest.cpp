// Sessions that outlive their tickets: an expired ticket is answered 401; the client signs in
// again once with the sign-in it made and repeats the call, for each kind of sign-in.

#include "platform/backend/ClientHarness.h"

#include <gtest/gtest.h>

namespace pool::testing {
namespace {

// Checks that a client whose ticket has run out carries on unnoticed by its caller: a test signs
// in, moves the server's clock past the ticket's life and expects the next call to succeed. The
// margin is one hour beyond the 24.
constexpr std::int64_t kPastTheTicket = 25 * 3600;  // tickets live 24 hours

class SessionRenewalTest : public ::testing::Test {
  protected:
    TestPoolServer server;
    ClientHarness player{server.backendUrl()};

    Outcome<platform::backend::UserData> ownData() { return player.userData(player.client().playerId()); }
};

TEST_F(SessionRenewalTest, ACallWithAnExpiredTicketSignsInAgainAndSucceedsForEveryKindOfSignIn) {
    struct Case {
        const char* kind;
        std::function<bool(ClientHarness&)> signIn;
    };
    const std::vector<Case> cases = {
        {"guest", [](ClientHarness& p) { return p.guestLogin("renewal-guest-device").ok(); }},
        {"registration", [](ClientHarness& p) { return p.registerUser("renew@example.com", "a-long-password").ok(); }},
        {"e-mail", [](ClientHarness& p) {
             // Only creates the account; the e-mail login after it is the sign-in under test.
             p.registerUser("renew2@example.com", "a-long-password");
             return p.emailLogin("renew2@example.com", "a-long-password").ok();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new client per case carries over no session or sign-in. The server is shared, so the
        // cases need different e-mail addresses.
        ClientHarness fresh{server.backendUrl()};
        ASSERT_TRUE(c.signIn(fresh));
        const std::string id = fresh.client().playerId();
        ASSERT_TRUE(fresh.updateUserData({{"PlayerName", "42"}}).ok());
        server.clock().advance(kPastTheTicket);
        auto data = fresh.userData(id);
        ASSERT_TRUE(data.ok()) << (data.error ? data.error->message : "");
        EXPECT_EQ(data.value->at("PlayerName").value, "42");
        EXPECT_EQ(fresh.client().playerId(), id) << "the same player";
        EXPECT_TRUE(fresh.updateUserData({{"PlayerName", "43"}}).ok()) << "the renewed ticket keeps working";
    }
}

TEST_F(SessionRenewalTest, ASecondExpiryIsRenewedAgain) {
    ASSERT_TRUE(player.guestLogin("twice-renewed").ok());
    for (int day = 0; day < 2; ++day) {
        // The clock moves 50 hours in all. The second call succeeds only if the ticket from the
        // first renewal can itself be renewed.
        server.clock().advance(kPastTheTicket);
        EXPECT_TRUE(ownData().ok()) << "day " << day;
    }
}

}  // namespace
}  // namespace pool::testing
