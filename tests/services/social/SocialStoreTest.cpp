// The social stand-in's store, on SQLite and on PostgreSQL: the same cases and the same answers.

#include "services/social/SqlSocialStore.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace pool::services::social {
namespace {

// Each test gets a fresh database on the engine it is run for. The order of the members matters:
// the store is opened on db, so db is built before it and destroyed after it.
class SocialStoreTest : public ::testing::TestWithParam<testing::Engine> {
protected:
    testing::TestDatabase db{GetParam()};
    std::unique_ptr<SocialStore> opened = openSocialStore(db.database());
    SocialStore& store = *opened;
    int nextId = 100;

    std::string user(const std::string& name) {
        // Ids count up from "101". The result is dereferenced unchecked, so a test may use each
        // name only once.
        return *store.addUser(name, "hash-" + name, "First" + name, [&] { return std::to_string(++nextId); }, 10);
    }
};

TEST_P(SocialStoreTest, NamesAreUniqueAndTakenIdsAreDrawnAgain) {
    std::string anna = user("anna");
    EXPECT_FALSE(store.addUser("anna", "h", "Other", [] { return std::string("999"); }, 10)) << "the name is taken";
    // The first two draws collide with Anna's id, so the store has to ask a third time to reach
    // "555".
    std::vector<std::string> draws = {anna, anna, "555"};
    std::size_t next = 0;
    EXPECT_EQ(store.addUser("bob", "h", "Bob", [&] { return draws[next++]; }, 10), "555");
    auto found = store.userByName("anna");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->userId, anna);
    EXPECT_EQ(found->firstName, "Firstanna");
    EXPECT_EQ(found->passwordHash, "hash-anna");
    EXPECT_EQ(store.userById("555")->name, "bob");
    EXPECT_FALSE(store.userById("777"));
}

TEST_P(SocialStoreTest, TokensExpireAndMakeTheirUserAPlayer) {
    std::string anna = user("anna");
    EXPECT_FALSE(store.isPlayer(anna));
    // The token runs out at 200 and is stored at time 100. The end is exclusive: it is good at 199
    // and gone at 200.
    store.addToken("token-hash", anna, 200, 100);
    EXPECT_TRUE(store.isPlayer(anna));
    EXPECT_EQ(store.tokenUser("token-hash", 199), anna);
    EXPECT_FALSE(store.tokenUser("token-hash", 200));
    store.addToken("second-hash", anna, 400, 300);  // drops the expired one; still a player once
    EXPECT_TRUE(store.isPlayer(anna));
    EXPECT_EQ(store.tokenUser("second-hash", 300), anna);
}

// Friends come sorted by the bytes of their names (capitals first), whatever the server's locale.
TEST_P(SocialStoreTest, FriendshipsGoBothWaysAndListByName) {
    std::string me = user("me");
    std::string zed = user("Zed");
    std::string anna = user("anna");
    std::string bob = user("bob");
    EXPECT_TRUE(store.addFriendship(me, anna));
    EXPECT_FALSE(store.addFriendship(anna, me)) << "already friends, from either side";
    EXPECT_TRUE(store.addFriendship(me, zed));
    EXPECT_TRUE(store.addFriendship(bob, me));
    // Having been given a token is what makes a user a player, so Bob is marked as one in the list
    // and Anna is not.
    store.addToken("t", bob, 1000, 10);
    auto friends = store.friendsOf(me);
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_EQ(friends[0].user.name, "Zed");
    EXPECT_EQ(friends[1].user.name, "anna");
    EXPECT_EQ(friends[2].user.name, "bob");
    EXPECT_FALSE(friends[1].player);
    EXPECT_TRUE(friends[2].player);
    EXPECT_EQ(store.friendCount(anna), 1u);
    // Removed from the side that did not add it. The second removal finds nothing, and both friend
    // counts have gone down.
    EXPECT_TRUE(store.removeFriendship(anna, me));
    EXPECT_FALSE(store.removeFriendship(me, anna));
    EXPECT_EQ(store.friendCount(me), 2u);
    EXPECT_EQ(store.friendCount(anna), 0u);
}

TEST_P(SocialStoreTest, RequestsAndSharesGetIdsOfTheirOwn) {
    std::string me = user("me");
    std::string anna = user("anna");
    std::string bob = user("bob");
    // Two recipients use up two ids and the request is known by the first, so the next request's
    // id must be larger. Ids are compared as numbers because as text "10" sorts before "9".
    std::string first = store.addAppRequest({me, {anna, bob}, "come and play", "data", "Pool"}, 10);
    std::string second = store.addAppRequest({me, {anna}, "again", "", "Pool"}, 11);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_GT(std::stoll(second), std::stoll(first)) << "one id per recipient, the request named by its first";
    std::string share = store.addShare(me, "https://example.com/pool", 12);
    EXPECT_TRUE(share.starts_with(me + "_")) << share;
    // The same user sharing the same link again still gets a new id.
    EXPECT_NE(store.addShare(me, "https://example.com/pool", 13), share);
}

INSTANTIATE_TEST_SUITE_P(Store, SocialStoreTest, testing::kBothEngines, testing::engineName);

}  // namespace
}  // namespace pool::services::social
