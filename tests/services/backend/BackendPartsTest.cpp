// The back-end's parts on their own: throttling against the manual clock, input rules,
// password hashes and the store, on SQLite and on PostgreSQL.

#include "services/auth/PasswordHasher.h"
#include "services/backend/ApiError.h"
#include "services/backend/AttemptThrottle.h"
#include "services/backend/InputRules.h"
#include "services/backend/PlayerIds.h"
#include "services/backend/SharedAttemptThrottle.h"
#include "services/redis/RedisClient.h"
#include "services/backend/BackendSchema.h"
#include "services/backend/SqlBackendStore.h"
#include "support/TestDatabase.h"
#include "support/TestRedis.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cctype>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>

namespace pool::services::backend {
namespace {

// The same window whether a node counts alone or every node counts in Redis.
enum class Counting { OnThisNode, InRedis };

// Runs each test once per way of counting. The members depend on their order: redis takes its
// address from server, and being declared later it is also destroyed first, while the Redis it
// talks to still exists.
class AttemptThrottleTest : public ::testing::TestWithParam<Counting> {
protected:
    ManualServiceClock clock;
    // Stays null when the node counts alone, which leaves redis null as well; that null pointer is
    // how makeAttemptCounter is told to count without Redis.
    std::unique_ptr<testing::TestRedis> server =
        GetParam() == Counting::InRedis ? std::make_unique<testing::TestRedis>() : nullptr;
    std::unique_ptr<redis::RedisClient> redis = server ? std::make_unique<redis::RedisClient>(server->url()) : nullptr;

    std::unique_ptr<AttemptCounter> counter(int limit, std::int64_t window, const std::string& name = "test") {
        return makeAttemptCounter(redis.get(), name, clock, limit, window);
    }
};

// Attempts are recorded at 0, 10 and 20 s, so at 20 the limit of 3 is reached and the wait is 0 +
// 60 - 20 = 40. At 60 the first has aged out and a new one is recorded; the oldest is now the one
// from 10, so the wait is 10 + 60 - 60 = 10. The window slides with each attempt and does not
// restart as a whole.
TEST_P(AttemptThrottleTest, RefusesOnceTheWindowIsFullAndFreesAsAttemptsAge) {
    auto counted = counter(3, 60);
    AttemptCounter& throttle = *counted;
    EXPECT_FALSE(throttle.retryAfter("k"));
    throttle.record("k");
    clock.advance(10);
    throttle.record("k");
    // Two attempts out of three still leave the key free; it is the third record that closes it,
    // not the question asked before it.
    clock.advance(10);
    EXPECT_FALSE(throttle.retryAfter("k"));
    throttle.record("k");
    EXPECT_EQ(throttle.retryAfter("k"), 40);  // the first attempt leaves the window at +60
    EXPECT_FALSE(throttle.retryAfter("other"));
    clock.advance(40);
    EXPECT_FALSE(throttle.retryAfter("k"));
    throttle.record("k");
    EXPECT_EQ(throttle.retryAfter("k"), 10);
    throttle.clear("k");
    EXPECT_FALSE(throttle.retryAfter("k"));
}

// Two nodes, each with its own throttle object, count one key together; another throttle's
// keys are apart. Alone, each node would still let the key try.
class SharedThrottle : public ::testing::Test {
protected:
    ManualServiceClock clock;
    testing::TestRedis server;
    redis::RedisClient redis{server.url()};

    std::unique_ptr<AttemptCounter> counter(int limit, std::int64_t window, const std::string& name = "test") {
        return makeAttemptCounter(&redis, name, clock, limit, window);
    }
};

// One record from the first node and two from the second make the limit of 3, and both then
// refuse. The clock never moves here, so the wait is the full 60 s. Clearing through one node must
// free the key on the other as well.
TEST_F(SharedThrottle, NodesSharingRedisCountTogether) {
    auto first = counter(3, 60), second = counter(3, 60), other = counter(3, 60, "other");
    first->record("anna");
    second->record("anna");
    EXPECT_FALSE(first->retryAfter("anna"));
    second->record("anna");
    EXPECT_EQ(first->retryAfter("anna"), 60);
    EXPECT_EQ(second->retryAfter("anna"), 60);
    EXPECT_FALSE(other->retryAfter("anna")) << "another throttle of the same key";
    first->clear("anna");
    EXPECT_FALSE(second->retryAfter("anna"));
}

// Redis gone: the node counts on its own rather than fail the logins or let them all through.
TEST_F(SharedThrottle, WithoutRedisTheNodeCountsAlone) {
    // The counter is made while Redis is up, so the fall-back has to happen inside a living
    // object, and so does the return to Redis after the restart. The limit of 2 is reached twice:
    // once by the node's own count, then again from zero in the restarted Redis.
    auto throttle = counter(2, 60);
    server.stop();
    throttle->record("anna");
    throttle->record("anna");
    EXPECT_EQ(throttle->retryAfter("anna"), 60);
    server.start();
    EXPECT_FALSE(throttle->retryAfter("anna")) << "a new Redis knows none of it";
    throttle->record("anna");
    throttle->record("anna");
    EXPECT_EQ(throttle->retryAfter("anna"), 60);
}

// The lambda gives readable test names such as Throttle/AttemptThrottleTest.<test>/InRedis.
// GoogleTest accepts only letters, digits and underscores in these names, and they must differ.
INSTANTIATE_TEST_SUITE_P(Throttle, AttemptThrottleTest, ::testing::Values(Counting::OnThisNode, Counting::InRedis),
                         [](const auto& info) { return info.param == Counting::InRedis ? "InRedis" : "OnThisNode"; });

TEST(AttemptThrottle, AFloodOfKeysIsForgottenOldestFirst) {
    ManualServiceClock clock;
    // One attempt is enough to block a key for 60 s, and at most 100 keys are remembered. The
    // victim and the 99 keys after it fill that space exactly, so the victim is still blocked at
    // the first check.
    AttemptThrottle throttle(clock, 1, 60, 100);
    throttle.record("victim");
    for (int i = 0; i < 99; ++i) throttle.record("key" + std::to_string(i));
    EXPECT_TRUE(throttle.retryAfter("victim"));
    // Makes every flood key newer than the victim. Only 1 s of the 60 has passed, so when the
    // victim is free at the end it was pushed out and did not simply age out.
    clock.advance(1);
    for (int i = 0; i < 500; ++i) throttle.record("flood" + std::to_string(i));
    EXPECT_TRUE(throttle.retryAfter("flood499")) << "the newest keys are kept";
    EXPECT_FALSE(throttle.retryAfter("victim")) << "the oldest keys are forgotten";
}

TEST(InputRules, EmailAddresses) {
    // Normalizing trims blanks around the address and lower-cases it, but keeps a quoted local
    // part with its inner blank, a plus tag and an address literal in brackets.
    const std::vector<std::pair<std::string, std::string>> normal = {
        {"Anna.Smith@Example.COM", "anna.smith@example.com"},
        {"  anna@example.com\t", "anna@example.com"},
        {"\"a b\"@example.com", "\"a b\"@example.com"},
        {"o'brien+pool@mail.example-host.org", "o'brien+pool@mail.example-host.org"},
        {"anna@[192.168.0.1]", "anna@[192.168.0.1]"},
    };
    for (const auto& [given, expected] : normal) EXPECT_EQ(normalizeEmail(given), expected) << given;
    // The long entries each break one length rule. A local part of 65 and a domain label of 64
    // characters are one over the limits of 64 and 63. In the last entry every part has 60
    // characters or fewer, so only the total of 308 can refuse it. The entry with a line break
    // must be refused whole, not cut at the break.
    for (const std::string& bad : std::vector<std::string>{
             "", "   ", "a@b", "anna", "@example.com", "anna@", "anna@example..com", "anna@.example.com",
             "anna@example.com.", "anna@-example.com", "anna@example-.com", "anna@exa_mple.com", "an na@example.com",
             ".anna@example.com", "anna.@example.com", "an..na@example.com", "\"unclosed@example.com",
             "anna@example.com\r\nBcc: eve@example.com", "<anna@example.com>", "a,b@example.com",
             "\"a>b\"@example.com", std::string(65, 'a') + "@example.com", "anna@" + std::string(64, 'e') + ".com",
             std::string(60, 'a') + "@" + std::string(60, 'b') + "." + std::string(60, 'c') + "." +
                 std::string(60, 'd') + "." + std::string(60, 'e') + ".com"}) {
        EXPECT_THROW(normalizeEmail(bad), ApiError) << bad;
    }
}

TEST(InputRules, LengthsAndCharacters) {
    struct Case {
        std::function<void()> check;
        bool accepted;
    };
    // Limits are tested from both sides where they matter: 100 and 101 characters for a custom id,
    // 5 and 6 for a new password, 4096 and 4097 for a value. A login password of one character
    // passes although it could not be chosen as a new one. The value with a zero byte is built
    // with an explicit length of 3, since the literal alone would end after the "a".
    const std::vector<Case> cases = {
        {[] { requireCustomId("3f2504e0-4f89-11d3-9a0c-0305e82c3301"); }, true},
        {[] { requireCustomId(""); }, false},
        {[] { requireCustomId(std::string(100, 'g')); }, true},
        {[] { requireCustomId(std::string(101, 'g')); }, false},
        {[] { requireCustomId("tab\there"); }, false},
        {[] { requireNewPassword("12345"); }, false},
        {[] { requireNewPassword("123456"); }, true},
        {[] { requireNewPassword(std::string(129, 'p')); }, false},
        {[] { requireLoginPassword("1"); }, true},
        {[] { requireDisplayName("0123456789ABCDEF"); }, true},
        {[] { requireDisplayName("Anna_1"); }, false},
        {[] { requireDisplayName(std::string(33, 'a')); }, false},
        {[] { requirePlayerId("playerId", "0123456789ABCDEF"); }, true},
        {[] { requirePlayerId("playerId", "0123456789abcdef"); }, false},
        {[] { requirePlayerId("playerId", "0123456789ABCDE"); }, false},
        {[] { requireUserDataKey("sentTo0123456789ABCDEF"); }, true},
        {[] { requireUserDataKey(""); }, false},
        {[] { requireUserDataKey("line\nbreak"); }, false},
        {[] { requireUserDataValue("k", std::string(4096, 'v')); }, true},
        {[] { requireUserDataValue("k", std::string(4097, 'v')); }, false},
        {[] { requireUserDataValue("k", std::string("a\0b", 3)); }, false},
        {[] { requireUserDataValue("k", "line\nbreak\ttab"); }, true},
        {[] { requireAppId(" padded"); }, false},
        {[] { requireTitleId("7E57", "7E57"); }, true},
        {[] { requireTitleId("7E57", "7e57"); }, false},
    };
    // The checks are lambdas and cannot be printed, so a failure names the zero-based position in
    // the list; inserting a case shifts the numbers after it.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].accepted) EXPECT_NO_THROW(cases[i].check()) << "case " << i;
        else EXPECT_THROW(cases[i].check(), ApiError) << "case " << i;
    }
}

TEST(PlayerIds, AreSixteenUpperCaseHexDigitsAndDiffer) {
    std::set<std::string> seen;
    // A set drops duplicates, so 1000 entries at the end prove that no id came twice.
    for (int i = 0; i < 1000; ++i) {
        auto id = newPlayerId();
        EXPECT_TRUE(isPlayerIdFormat(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(PasswordHasher, VerifiesTheRightPasswordOnly) {
    PasswordHasher hasher({1, 8192, 2});
    std::string hash = hasher.hash("correct horse");
    EXPECT_TRUE(hash.starts_with("$argon2id$"));
    EXPECT_EQ(hash.find("correct"), std::string::npos);
    EXPECT_TRUE(hasher.verify(hash, "correct horse"));
    // Differs from the right password in the last letter only, so a comparison of a mere prefix
    // would fail here.
    EXPECT_FALSE(hasher.verify(hash, "correct horsf"));
    // A stored string that is no valid hash must count as a wrong password and give false, not
    // throw, even when it is far longer than a real hash.
    EXPECT_FALSE(hasher.verify("not a hash", "correct horse"));
    EXPECT_FALSE(hasher.verify(std::string(500, '$'), "correct horse"));
    EXPECT_NE(hasher.hash("correct horse"), hash) << "every hash has its own salt";
}

TEST(PasswordHasher, DefaultsAreInteractiveOrStronger) {
    PasswordHashSettings defaults;
    EXPECT_GE(defaults.opsLimit, 2u);
    // 64 * 1024 * 1024 is 67108864 bytes. Lowering the default below that, or the operations below
    // 2, fails this test, while zero operations are refused by the constructor itself.
    EXPECT_GE(defaults.memLimitBytes, 64u * 1024 * 1024);
    EXPECT_THROW(PasswordHasher({0, 8192, 1}), std::invalid_argument);
}

// Gives each test its own database and an opened store on the engine under test. store refers to
// the object that opened owns, and both need db, so the declaration order has to stay.
class StoreTest : public ::testing::TestWithParam<testing::Engine> {
protected:
    testing::TestDatabase db{GetParam()};
    std::unique_ptr<BackendStore> opened = openBackendStore(db.database());
    BackendStore& store = *opened;
    PlayerIdSource ids = newPlayerId;

    // Logs in with creation allowed, so the first call for a custom id makes the account and a
    // later call would return the same player.
    std::string account(const std::string& customId) {
        return store.loginWithCustomId(customId, true, ids, 100)->playerId;
    }
};

TEST_P(StoreTest, RacingFirstLoginsOfOneDeviceMakeOneAccount) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes only its own element and needs no lock.
    // created is shared by all of them and therefore atomic; the results are read only after the
    // joins.
    std::vector<std::string> idsSeen(8);
    std::atomic<int> created = 0;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            auto login = store.loginWithCustomId("same-device", true, ids, 100);
            idsSeen[i] = login->playerId;
            if (login->created) ++created;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(created, 1);
    for (const auto& id : idsSeen) EXPECT_EQ(id, idsSeen[0]);
}

TEST_P(StoreTest, TakenPlayerIdsAreDrawnAgain) {
    std::string first = account("a");
    // The first two draws collide with the existing account and the third is free. The source has
    // no fourth id, so the store must stop drawing as soon as one fits.
    std::vector<std::string> draws = {first, first, "00000000000000B2"};
    std::size_t next = 0;
    PlayerIdSource repeating = [&] { return draws[next++]; };
    auto second = store.loginWithCustomId("b", true, repeating, 100);
    EXPECT_EQ(second->playerId, "00000000000000B2");
}

TEST_P(StoreTest, AnUpdatePastTheKeyLimitWritesNothing) {
    std::string id = account("a");
    ASSERT_EQ(store.updateUserData(id, {{"a", "1"}, {"b", "2"}}, true, 3, 100), StoreResult::Ok);
    // The keys a and b are stored, and this update would make a, b, c and d: four, over the limit
    // of 3. The change to a must be undone or never made, so it still reads "1" with two keys in
    // all. The next update ends at exactly three keys and passes, and also turns a private.
    EXPECT_EQ(store.updateUserData(id, {{"a", "9"}, {"c", "3"}, {"d", "4"}}, true, 3, 101), StoreResult::LimitReached);
    auto data = store.userData(id);
    EXPECT_EQ(data->size(), 2u);
    EXPECT_EQ(data->at("a").value, "1");
    EXPECT_EQ(store.updateUserData(id, {{"a", "9"}, {"c", "3"}}, false, 3, 102), StoreResult::Ok);
    EXPECT_EQ(store.userData(id)->at("a").value, "9");
    EXPECT_FALSE(store.userData(id)->at("a").isPublic);
}

TEST_P(StoreTest, FriendsKeepTheirOrderAndLimit) {
    std::string me = account("me");
    std::vector<std::string> friends;
    for (int i = 0; i < 4; ++i) friends.push_back(account("f" + std::to_string(i)));
    // Friends are added as 3, 2, 1, against the order in which their accounts were made, so a list
    // sorted by account would not pass.
    for (int i = 3; i >= 1; --i) ASSERT_EQ(store.addFriend(me, friends[i], 3, 100), StoreResult::Ok);
    EXPECT_EQ(store.addFriend(me, friends[0], 3, 100), StoreResult::LimitReached);
    // The list is full and the friend is already on it; the duplicate is reported before the
    // limit.
    EXPECT_EQ(store.addFriend(me, friends[3], 3, 100), StoreResult::Conflict);
    // Removing friend 2 frees a place, and friend 0 goes to the end instead of into the gap, which
    // gives 3, 1, 0.
    ASSERT_EQ(store.removeFriend(me, friends[2]), StoreResult::Ok);
    ASSERT_EQ(store.addFriend(me, friends[0], 3, 100), StoreResult::Ok);
    auto list = store.friends(me);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].playerId, friends[3]);
    EXPECT_EQ(list[1].playerId, friends[1]);
    EXPECT_EQ(list[2].playerId, friends[0]);
}

TEST_P(StoreTest, DisplayNamesAreUniqueWhateverTheirCase) {
    std::string alice = account("alice");
    std::string eve = account("eve");
    ASSERT_EQ(store.setDisplayName(alice, "Alice8F11"), StoreResult::Ok);
    for (const std::string lookAlike : {"ALICE8F11", "alice8f11", "aLiCe8F11"})
        EXPECT_EQ(store.setDisplayName(eve, lookAlike), StoreResult::Conflict) << lookAlike;
    // Names may not imitate another player's id either, whatever the case. The cast to unsigned
    // char is needed because std::tower is undefined for negative values.
    std::string lowerId = alice;
    for (char& c : lowerId) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(store.setDisplayName(eve, lowerId), StoreResult::Conflict) << "another player's id in lower case";
    EXPECT_EQ(store.setDisplayName(alice, "ALICE8F11"), StoreResult::Ok) << "a player may change its own case";
    EXPECT_EQ(store.setDisplayName(eve, "Eve"), StoreResult::Ok);
}

// The generation starts at 0 and goes up by one with a completed reset. An unknown player has no
// generation at all, which must stay distinct from 0.
TEST_P(StoreTest, APasswordResetMovesTheTokenGenerationOn) {
    auto anna = store.createEmailAccount("anna@example.com", "hash-1", ids, 100);
    ASSERT_TRUE(anna);
    EXPECT_EQ(store.realtimeGeneration(*anna), 0);
    store.addPasswordReset("reset-1", *anna, 1000);
    ASSERT_TRUE(store.completePasswordReset("reset-1", "hash-2", 200));
    EXPECT_EQ(store.realtimeGeneration(*anna), 1);
    EXPECT_FALSE(store.realtimeGeneration("00000000000000FF"));
}

// A database written before addresses had one normal form: two rows that differ only by a
// blank and case keep every field; the older one answers for the address.
class StoreMigration : public ::testing::TestWithParam<testing::Engine> {};

TEST_P(StoreMigration, StoredLookAlikeAddressesAreKeptAndTheOldestAnswers) {
    testing::TestDatabase db(GetParam(), 1);
    {
        // The old database is opened in its own scope, so this handle is gone before the store
        // opens the same data. Only the first migration is applied, which leaves the schema as it
        // was before the later ones.
        auto old = db.openAgain();
        old->visit([](auto& database) {
            database.migrate("backend", {backendDialect(database).migrations.front()});
            database.write([](auto& c) {
                // Eve's address equals Anna's once its leading blank is trimmed, and Anna's row is
                // older, 100 against 200. Carl's has blanks on both sides but no rival, so it must
                // simply become findable.
                c.executeScript(R"sql(
INSERT INTO accounts VALUES ('00000000000000A1', 100, 'Anna', NULL, 'anna@example.com', 'hash-a', NULL);
INSERT INTO accounts VALUES ('00000000000000B2', 200, 'Eve', NULL, ' anna@example.com', 'hash-b', NULL);
INSERT INTO accounts VALUES ('00000000000000C3', 300, 'Carl', NULL, ' carl@example.com ', 'hash-c', NULL);
)sql");
            });
        });
    }
    auto opened = openBackendStore(db.database());
    BackendStore& store = *opened;
    auto anna = store.emailCredentials("anna@example.com");
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->playerId, "00000000000000A1");
    auto carl = store.emailCredentials("carl@example.com");
    ASSERT_TRUE(carl) << "a stored address with blanks is found by its normal form";
    EXPECT_EQ(carl->passwordHash, "hash-c");
    EXPECT_FALSE(store.createEmailAccount("carl@example.com", "hash-x", newPlayerId, 400)) << "and is taken";
    EXPECT_TRUE(store.accountExists("00000000000000B2")) << "the look-alike keeps its account";
    EXPECT_EQ(store.realtimeGeneration("00000000000000B2"), 0);

    std::ostringstream log;
    auto previous = spdlog::default_logger();
    // Sends the default log into a string for one call. The previous logger has to be put back
    // before log goes out of scope, or later messages would be written to a dead stream.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log)));
    store.reportAddressLookAlikes();
    spdlog::set_default_logger(previous);
    EXPECT_NE(log.str().find("00000000000000B2"), std::string::npos) << "the operator is told which account";
    EXPECT_EQ(log.str().find("00000000000000A1"), std::string::npos);
}

// The session ends at 200 and that moment no longer counts: 199 still finds the player, 200 does
// not.
TEST_P(StoreTest, SessionsExpire) {
    std::string id = account("a");
    store.addSession("h1", id, 200, 100);
    EXPECT_EQ(store.sessionPlayer("h1", 199), id);
    EXPECT_FALSE(store.sessionPlayer("h1", 200));
    EXPECT_FALSE(store.sessionPlayer("unknown", 100));
}

// Both fixtures can share the prefix Store because GoogleTest joins it with the suite name, as in
// Store/StoreTest and Store/StoreMigration.
INSTANTIATE_TEST_SUITE_P(Store, StoreTest, testing::kBothEngines, testing::engineName);
INSTANTIATE_TEST_SUITE_P(Store, StoreMigration, testing::kBothEngines, testing::engineName);

}  // namespace
}  // namespace pool::services::backend
