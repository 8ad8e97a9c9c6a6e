// The back-end client against a real pool-server (back-end and social stand-in) started
// in-process on ephemeral loopback ports with a temporary database, on SQLite and on PostgreSQL:
// every route answers the same on both.

#include "platform/backend/BackendClient.h"
#include "platform/backend/ClientHarness.h"
#include "protocol/social/SocialProtocol.h"
#include "services/auth/RealtimeToken.h"
#include "services/server/ServerMaintenance.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include "support/HttpTestClient.h"
#include <nlohmann/json.hpp>

#include <regex>

namespace pool::testing {
namespace {

using platform::backend::FriendInfo;
using platform::backend::LoginResult;
using platform::backend::RealtimeTokenResult;

// The whole string must match: exactly 16 hexadecimal digits, with letters in upper case.
bool isPlayerId(const std::string& id) { return std::regex_match(id, std::regex("[0-9A-F]{16}")); }

// Each test gets its own database, server and client, so accounts made in one test are unknown to
// the next. The parameter is the database engine.
class BackendClientTest : public ::testing::TestWithParam<Engine> {
protected:
    // The order of these three members matters. The server needs the database's location and the
    // client needs the server's address, and destruction runs in reverse: client, server, then
    // database.
    TestDatabase db{GetParam()};
    TestPoolServer server{[&](services::ServerConfig& c) { c.database = db.location(); }};
    ClientHarness player{server.backendUrl()};

    // A user of the social stand-in, signed in: its access token and user id.
    std::pair<std::string, std::string> socialUser(const std::string& name, const std::string& firstName) {
        // The account is added through the server's configuration rather than over HTTP. Its
        // password is built from the name, and the sign-in body below must build it the same way.
        services::addSocialUser(server.config(), {name, "secret-" + name, firstName});
        testing::HttpTestClient social(server.socialUrl());
        nlohmann::json body = {{"userName", name}, {"password", "secret-" + name}};
        auto answer = social.post(std::string(protocol::social::route::kSignIn), body.dump(), "application/json");
        EXPECT_TRUE(answer && answer->status == 200);
        auto json = nlohmann::json::parse(answer->body);
        return {json["accessToken"].get<std::string>(), json["userId"].get<std::string>()};
    }
};

TEST_P(BackendClientTest, GuestAccountIsCreatedOnceAndFoundAgain) {
    auto first = player.guestLogin("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    ASSERT_TRUE(first.ok()) << first.error->message;
    EXPECT_TRUE(first.value->newlyCreated);
    EXPECT_TRUE(isPlayerId(first.value->playerId)) << first.value->playerId;
    EXPECT_EQ(player.client().playerId(), first.value->playerId);

    // A second client shares no session with the first, so only the custom id can lead it to the
    // same account.
    ClientHarness sameDevice{server.backendUrl()};
    auto second = sameDevice.guestLogin("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second.value->newlyCreated);
    EXPECT_EQ(second.value->playerId, first.value->playerId);

    // A client that is already logged in may log in again, and the answer is for the new id.
    auto other = sameDevice.guestLogin("another-device");
    ASSERT_TRUE(other.ok());
    EXPECT_NE(other.value->playerId, first.value->playerId);

    // With creation turned off, an unknown id is an error and not a new account.
    auto missing = sameDevice.guestLogin("never-seen", false);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->httpStatus, 404);
    EXPECT_EQ(missing.error->code, "AccountNotFound");
}

TEST_P(BackendClientTest, WrongTitleIdIsRefused) {
    // The second argument replaces the default title id; the login is otherwise the same as one
    // that succeeds.
    ClientHarness wrongTitle{server.backendUrl(), "0000"};
    auto login = wrongTitle.guestLogin("device");
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.error->httpStatus, 400);
    EXPECT_EQ(login.error->code, "InvalidTitleId");
}

TEST_P(BackendClientTest, EmailAccountRegistersLogsInAndRefusesAWrongPassword) {
    auto registered = player.registerUser("anna@example.com", "first-password");
    ASSERT_TRUE(registered.ok()) << registered.error->message;
    EXPECT_TRUE(registered.value->newlyCreated);

    // The password differs from the first one, so the address alone decides the conflict.
    auto again = player.registerUser("anna@example.com", "other-password");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error->httpStatus, 409);
    EXPECT_EQ(again.error->message, "Email address not available");

    ClientHarness device{server.backendUrl()};
    auto login = device.emailLogin("anna@example.com", "first-password");
    ASSERT_TRUE(login.ok());
    EXPECT_EQ(login.value->playerId, registered.value->playerId);
    EXPECT_FALSE(login.value->newlyCreated);
    // Addresses match whatever the case of their letters.
    EXPECT_TRUE(device.emailLogin("Anna@Example.COM", "first-password").ok());

    auto wrong = device.emailLogin("anna@example.com", "not-the-password");
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error->httpStatus, 401);
    EXPECT_EQ(wrong.error->message, "Invalid email address or password");
    // An unknown address gives the same message as a wrong password, so the answer does not reveal
    // which addresses have accounts.
    auto unknown = device.emailLogin("nobody@example.com", "first-password");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error->message, wrong.error->message);
}

TEST_P(BackendClientTest, RegistrationErrorsCarryTheServiceMessage) {
    // Five characters, one short of the minimum. The next call uses exactly six, so its refusal
    // can only come from the address.
    auto shortPassword = player.registerUser("bob@example.com", "12345");
    ASSERT_FALSE(shortPassword.ok());
    EXPECT_EQ(shortPassword.error->httpStatus, 400);
    EXPECT_EQ(shortPassword.error->message, "'password' must have 6 to 128 characters");
    auto badAddress = player.registerUser("bob-at-example.com", "123456");
    ASSERT_FALSE(badAddress.ok());
    EXPECT_EQ(badAddress.error->message, "'email' is not an e-mail address");
}

TEST_P(BackendClientTest, UserDataIsReadByAnyoneAndWrittenByItsOwnerOnly) {
    auto anna = player.guestLogin("anna-device");
    ASSERT_TRUE(anna.ok());
    ASSERT_TRUE(player.updateUserData({{"PlayerName", "Anna"}, {"LoggedType", "Guest"}, {"UsedCue", "'0';'0';'0';'0'"}}).ok());
    // Only one key is sent. The reads below find the new value beside the untouched PlayerName, so
    // an update merges into the stored data and does not replace it.
    ASSERT_TRUE(player.updateUserData({{"LoggedType", "EmailAccount"}}).ok());
    // The balance and the owned lists are the server's: an operation writes them, the owner cannot.
    auto grant = player.await<platform::backend::CoinHoldings>(
        [&](auto ok, auto fail) { player.client().claimStartingGrant(platform::backend::newRequestId(), ok, fail); });
    ASSERT_TRUE(grant.ok());
    EXPECT_EQ(grant.value->balance, 500);
    // The refusal is checked twice: by its code here, and by the balance further down, which still
    // reads 500.
    auto forged = player.updateUserData({{"Coins", "1000000"}});
    ASSERT_FALSE(forged.ok());
    EXPECT_EQ(forged.error->httpStatus, 403);
    EXPECT_EQ(forged.error->code, "ServerOwnedKey");
    ASSERT_TRUE(player
                    .awaitDone([&](auto ok, auto fail) {
                        // Called on the client directly because the harness shorthand always
                        // writes with Public permission.
                        player.client().updateUserData({{"secretNote", "mine"}},
                                                       platform::backend::UserDataPermission::Private, ok, fail);
                    })
                    .ok());

    auto own = player.userData(anna.value->playerId);
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own.value->at("PlayerName").value, "Anna");
    EXPECT_EQ(own.value->at("LoggedType").value, "EmailAccount");
    EXPECT_EQ(own.value->at("Coins").value, "500");
    // The test never writes Cues or Chats itself; like the balance, they are filled in by the
    // server. An empty list is present as an empty string, not left out.
    EXPECT_EQ(own.value->at("Cues").value, "'0'");
    EXPECT_EQ(own.value->at("Chats").value, "");
    EXPECT_EQ(own.value->at("Coins").permission, "Public");
    EXPECT_EQ(own.value->at("secretNote").value, "mine");

    ClientHarness opponent{server.backendUrl()};
    auto bob = opponent.guestLogin("bob-device");
    ASSERT_TRUE(bob.ok());
    // Bob's session reads Anna's data by her id. The private key is missing from the answer, and
    // its presence does not make the whole read fail.
    auto seen = opponent.userData(anna.value->playerId);
    ASSERT_TRUE(seen.ok());
    EXPECT_EQ(seen.value->at("PlayerName").value, "Anna");
    EXPECT_FALSE(seen.value->contains("secretNote"));

    // Bob's writes land in Bob's data only.
    ASSERT_TRUE(opponent.updateUserData({{"PlayerName", "Bob"}}).ok());
    // Both reads go through Anna's client, so they also show that the id in the call, not the
    // session, selects whose data comes back.
    EXPECT_EQ(player.userData(anna.value->playerId).value->at("PlayerName").value, "Anna");
    EXPECT_EQ(player.userData(bob.value->playerId).value->at("PlayerName").value, "Bob");

    // The id has the right form but belongs to no account, hence 404 and not a complaint about its
    // format.
    auto nobody = player.userData("0123456789ABCDEF");
    ASSERT_FALSE(nobody.ok());
    EXPECT_EQ(nobody.error->httpStatus, 404);
}

TEST_P(BackendClientTest, CallsBeforeLoginAreRefusedWithoutARequest) {
    // The fixture's server is running, so this error comes from the missing session and not from a
    // failed connection.
    auto data = player.userData("0123456789ABCDEF");
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.error->code, "NotLoggedIn");
}

// A plain test outside the fixture: it needs neither database nor server, so it runs once and not
// once per engine. A status of 0 means that no HTTP answer arrived.
TEST(BackendClientWithoutServer, AnUnreachableServiceIsAnErrorWithoutStatus) {
    ClientHarness player{"http://127.0.0.1:1"};  // nothing listens on port 1
    auto login = player.guestLogin("device");
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.error->httpStatus, 0);
    EXPECT_EQ(login.error->code, "ConnectionFailed");
    EXPECT_FALSE(player.client().isLoggedIn());
}

TEST_P(BackendClientTest, ADestroyedClientDropsItsPendingCalls) {
    int callbacks = 0;
    // The queue and the counter are declared outside the block because both must outlive the
    // client: the queue may still hold its results, and the callbacks write to the counter by
    // reference.
    engine::MainThreadQueue queue;
    {
        BackendClient client({server.backendUrl(), kTestTitleId, 15}, queue);
        for (int i = 0; i < 50; ++i) {
            client.loginWithCustomId("device-" + std::to_string(i), true, [&](const LoginResult&) { ++callbacks; },
                                     [&](const BackendError&) { ++callbacks; });
        }
    }
    // Draining after the destructor runs whatever is still queued. How many logins finished by
    // then depends on timing, so only an upper bound can be checked; with two callbacks per call,
    // double answers could push the count as high as 100.
    queue.drain();
    EXPECT_LE(callbacks, 50) << "no call answers twice, and the destructor did not wait for all";
}

TEST_P(BackendClientTest, CallsQueuedRightAfterALoginUseItsSession) {
    std::optional<platform::backend::UserData> data;
    // None of these three calls waits for the one before it. The update is issued before a session
    // can be known to exist, so it works only if the session is looked up when its turn comes. The
    // null callbacks mean that nobody is told the results.
    player.client().loginWithCustomId("queued", true, nullptr, nullptr);
    player.client().updateUserData({{"PlayerName", "Queued"}}, platform::backend::UserDataPermission::Public, nullptr,
                                   nullptr);
    player.client().getFriendsList(false, nullptr, nullptr);
    // With no callback to wait for, the test polls the login state while draining the queue.
    ASSERT_TRUE(drainUntil(player.queue(), [&] { return player.client().isLoggedIn(); }));
    // This read is issued after the update, so finding the name shows that the update was carried
    // out first and under the new session.
    data = player.userData(player.client().playerId()).value;
    ASSERT_TRUE(data);
    EXPECT_EQ(data->at("PlayerName").value, "Queued");
}

TEST_P(BackendClientTest, DisplayNameIsOwnAndUnique) {
    auto anna = player.guestLogin("anna-device");
    ASSERT_TRUE(anna.ok());
    auto ok = player.awaitDone(
        [&](auto done, auto fail) { player.client().updateDisplayName(anna.value->playerId, done, fail); });
    EXPECT_TRUE(ok.ok());

    ClientHarness other{server.backendUrl()};
    ASSERT_TRUE(other.guestLogin("bob-device").ok());
    // Bob asks for the name Anna has just taken, which is her own player id: a conflict, 409. The
    // name with a space below is refused for its form, 400, whoever asks.
    auto squat = other.awaitDone(
        [&](auto done, auto fail) { other.client().updateDisplayName(anna.value->playerId, done, fail); });
    ASSERT_FALSE(squat.ok());
    EXPECT_EQ(squat.error->httpStatus, 409);
    auto blank = other.awaitDone([&](auto done, auto fail) { other.client().updateDisplayName("has space", done, fail); });
    ASSERT_FALSE(blank.ok());
    EXPECT_EQ(blank.error->httpStatus, 400);
}

TEST_P(BackendClientTest, FriendsAreAddedListedWithSocialIdsAndRemoved) {
    // Anna comes from the social service and Carol from a guest login, so the list can be checked
    // for one friend with a social id and one without.
    auto [token, socialId] = socialUser("anna", "Anna");
    ClientHarness anna{server.backendUrl()};
    auto annaLogin = anna.await<LoginResult>(
        [&](auto ok, auto fail) { anna.client().loginWithSocialToken(token, true, ok, fail); });
    ASSERT_TRUE(annaLogin.ok()) << annaLogin.error->message;
    EXPECT_TRUE(annaLogin.value->newlyCreated);
    // C++17 builds the harness directly in this variable, with no move. That matters because its
    // client is tied to the queue member of the same object.
    auto carol = ClientHarness{server.backendUrl()};
    auto carolLogin = carol.guestLogin("carol-device");
    ASSERT_TRUE(carolLogin.ok());

    auto bob = player.guestLogin("bob-device");
    ASSERT_TRUE(bob.ok());
    // Returns the outcome instead of asserting, so the same lambda serves the successful additions
    // here and the refusals further down.
    auto add = [&](const std::string& id) {
        return player.awaitDone([&](auto ok, auto fail) { player.client().addFriend(id, ok, fail); });
    };
    auto list = [&](bool social) {
        return player.await<std::vector<FriendInfo>>(
            [&](auto ok, auto fail) { player.client().getFriendsList(social, ok, fail); });
    };
    ASSERT_TRUE(add(annaLogin.value->playerId).ok());
    ASSERT_TRUE(add(carolLogin.value->playerId).ok());

    auto friends = list(true);
    ASSERT_TRUE(friends.ok());
    // The size is asserted first because the lines below index into the list. They expect the
    // friends in the order they were added: Anna, then Carol.
    ASSERT_EQ(friends.value->size(), 2u);
    EXPECT_EQ(friends.value->at(0).playerId, annaLogin.value->playerId);
    // Anna never set a display name, and her player id stands in for it.
    EXPECT_EQ(friends.value->at(0).displayName, annaLogin.value->playerId);
    EXPECT_EQ(friends.value->at(0).socialId, socialId);
    EXPECT_EQ(friends.value->at(1).playerId, carolLogin.value->playerId);
    EXPECT_EQ(friends.value->at(1).socialId, "");
    // Without the social flag the id is left empty even for Anna, who has one.
    EXPECT_EQ(list(false).value->at(0).socialId, "");

    // Friendship goes one way: Anna has not added Bob.
    auto annasFriends = anna.await<std::vector<FriendInfo>>(
        [&](auto ok, auto fail) { anna.client().getFriendsList(true, ok, fail); });
    EXPECT_TRUE(annasFriends.value->empty());

    struct Refusal {
        std::string friendId;
        int status;
        const char* code;
    };
    // Four refusals: a friend already on the list, the player himself, a well-formed id without an
    // account, and a malformed id. The second and fourth share one code, so a caller cannot tell
    // them apart by it.
    for (const auto& r : std::vector<Refusal>{{annaLogin.value->playerId, 409, "UsersAlreadyFriends"},
                                              {bob.value->playerId, 400, "InvalidParams"},
                                              {"00000000000000AA", 404, "AccountNotFound"},
                                              {"not-an-id", 400, "InvalidParams"}}) {
        auto refused = add(r.friendId);
        ASSERT_FALSE(refused.ok()) << r.friendId;
        EXPECT_EQ(refused.error->httpStatus, r.status) << r.friendId;
        EXPECT_EQ(refused.error->code, r.code) << r.friendId;
    }

    auto remove = [&](const std::string& id) {
        return player.awaitDone([&](auto ok, auto fail) { player.client().removeFriend(id, ok, fail); });
    };
    ASSERT_TRUE(remove(annaLogin.value->playerId).ok());
    friends = list(true);
    ASSERT_EQ(friends.value->size(), 1u);
    EXPECT_EQ(friends.value->at(0).playerId, carolLogin.value->playerId);
    // Removing someone who is no longer a friend is reported as an error and not accepted as
    // already done.
    auto again = remove(annaLogin.value->playerId);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error->code, "NotFriends");
}

TEST_P(BackendClientTest, SocialLoginFindsTheSameAccountAndRefusesForgedTokens) {
    auto [token, socialId] = socialUser("dan", "Dan");
    auto first = player.await<LoginResult>(
        [&](auto ok, auto fail) { player.client().loginWithSocialToken(token, true, ok, fail); });
    ASSERT_TRUE(first.ok());
    ClientHarness again{server.backendUrl()};
    auto second = again.await<LoginResult>(
        [&](auto ok, auto fail) { again.client().loginWithSocialToken(token, true, ok, fail); });
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second.value->newlyCreated);
    EXPECT_EQ(second.value->playerId, first.value->playerId);

    // One extra character is enough to make the token invalid. Creation is allowed in this call,
    // so the refusal cannot be due to a missing account.
    auto forged = again.await<LoginResult>(
        [&](auto ok, auto fail) { again.client().loginWithSocialToken(token + "x", true, ok, fail); });
    ASSERT_FALSE(forged.ok());
    EXPECT_EQ(forged.error->httpStatus, 401);
    EXPECT_EQ(forged.error->code, "InvalidSocialToken");
}

TEST_P(BackendClientTest, RealtimeTokenIsAcceptedByItsVerifierAndRefusedWhenTamperedOrExpired) {
    const std::string kAppId = "0b6f4b8c-2a8e-4b7c-9d64-1e7d1c3e5a90";
    auto login = player.guestLogin("token-device");
    ASSERT_TRUE(login.ok());
    // The application id is sent with spaces and a line break around it. The token must still
    // verify against the bare id below, so the padding may not end up in what is signed.
    auto issued = player.await<RealtimeTokenResult>(
        [&](auto ok, auto fail) { player.client().getRealtimeToken("  " + kAppId + " \n", ok, fail); });
    ASSERT_TRUE(issued.ok()) << issued.error->message;

    // Built in the test from the server's own secret, so tokens are checked here without asking
    // the server.
    services::RealtimeToken verifier(kTestSecret);
    EXPECT_FALSE(verifier.verify(issued.value->token, "another-application", server.clock().nowSeconds()))
        << "a token works only for the application it was issued for";
    // Time is taken from the server's clock, because the expiry was set by it; another clock could
    // make a fresh token look expired.
    std::int64_t now = server.clock().nowSeconds();
    EXPECT_GT(issued.value->expiresAt, now);
    auto claims = verifier.verify(issued.value->token, kAppId, now);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->playerId, login.value->playerId);

    std::string tampered = issued.value->token;
    // Picks a letter that surely differs from the present one: an A becomes B, and anything else
    // becomes A.
    tampered[0] = tampered[0] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(verifier.verify(tampered, kAppId, now));
    std::string longer = issued.value->token;
    // The inner search finds the last dot, the outer one the dot before it, and the character
    // after that is replaced. In a token shaped like aaa.bbb.1700.sig, 1700 becomes 9700: a later
    // expiry that the signature no longer matches.
    longer.replace(longer.rfind('.', longer.rfind('.') - 1) + 1, 1, "9");  // the expiry's first digit
    EXPECT_FALSE(verifier.verify(longer, kAppId, now));
    // Checked at the very second of expiry: the limit is exclusive, so a token is valid only while
    // the time is below it.
    EXPECT_FALSE(verifier.verify(issued.value->token, kAppId, issued.value->expiresAt));
    EXPECT_FALSE(services::RealtimeToken("another-secret-entirely").verify(issued.value->token, kAppId, now));
}

// Runs each parameterised test above once per database engine, with the engine's name in the test
// name. A new TEST_P on this fixture is included without further registration.
INSTANTIATE_TEST_SUITE_P(BackendClient, BackendClientTest, kBothEngines, engineName);

}  // namespace
}  // namespace pool::testing
