// Two back-end nodes sharing one PostgreSQL database and one Redis server, as several nodes run:
// what one stores the other reads, and failed logins through either count toward one throttle.

#include "platform/backend/ClientHarness.h"
#include "support/TestDatabase.h"
#include "support/TestRedis.h"

#include <gtest/gtest.h>

namespace pool::testing {
namespace {

// Runs two servers from one configuration function, so that they share a database and a Redis
// server, and drives each through a client of its own. One test writes through the first node and
// reads through the second; the other spreads failed logins over both and expects each to apply
// the common limit. The nodes have separate clocks, so a test has to advance both.
class TwoNodesTest : public ::testing::Test {
protected:
    TestDatabase db{Engine::Postgres};
    TestRedis redis;
    // Declared after db and redis, which it reads, and before the servers, which call it while
    // they are built.
    std::function<void(services::ServerConfig&)> node = [this](services::ServerConfig& c) {
        c.database = db.location();
        c.redis = redis.url();
        c.backend.throttle.loginFailuresPerAccount = 3;
        c.backend.throttle.loginWindowSeconds = 60;
    };
    TestPoolServer first{node};
    TestPoolServer second{node};
    ClientHarness onFirst{first.backendUrl()};
    ClientHarness onSecond{second.backendUrl()};
};

TEST_F(TwoNodesTest, ARecordWrittenThroughOneNodeIsReadThroughTheOther) {
    auto anna = onFirst.registerUser("anna@example.com", "anna-password");
    ASSERT_TRUE(anna.ok());
    ASSERT_TRUE(onFirst.updateUserData({{"PlayerName", "Anna"}}).ok());

    auto again = onSecond.emailLogin("anna@example.com", "anna-password");
    ASSERT_TRUE(again.ok()) << again.error->message;
    EXPECT_EQ(again.value->playerId, anna.value->playerId);
    auto data = onSecond.userData(anna.value->playerId);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data.value->at("PlayerName").value, "Anna");
}

TEST_F(TwoNodesTest, FailedLoginsThroughBothNodesCountTogether) {
    ASSERT_TRUE(onFirst.registerUser("anna@example.com", "right-password").ok());
    // Two failures go through the first node and one through the second, so neither reaches the
    // limit of three alone; only a shared count does.
    for (auto* node : {&onFirst, &onSecond, &onFirst}) {
        auto wrong = node->emailLogin("anna@example.com", "wrong-password");
        ASSERT_FALSE(wrong.ok());
        EXPECT_EQ(wrong.error->httpStatus, 401);
    }
    for (auto* node : {&onSecond, &onFirst}) {
        auto throttled = node->emailLogin("anna@example.com", "right-password");
        ASSERT_FALSE(throttled.ok()) << "three failures between the two nodes use up the allowance";
        EXPECT_EQ(throttled.error->httpStatus, 429);
    }
    first.clock().advance(60);
    second.clock().advance(60);
    EXPECT_TRUE(onSecond.emailLogin("anna@example.com", "right-password").ok());
}

}  // namespace
}  // namespace pool::testing
