// The economy's books on both engines, through the store interface: each operation whole or not
// at all, a balance always the sum of its ledger, stakes from both or neither, one payout, the
// once-only rules and their cool-down, concurrent spending that never goes below zero, and the
// records the game reads.

#include "services/backend/PlayerIds.h"
#include "services/backend/SqlBackendStore.h"
#include "services/backend/SqlEconomyStore.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pool::services::backend {
namespace {

// Runs the same checks against each engine in the suite's parameter list, on a test database that
// the fixture opens for the test. Two stores share that database: one creates accounts and reads
// player records, the other moves coins and keeps the ledger. Tests create players first, then
// send changes through the books with times passed in as plain numbers, so cool-downs need no
// waiting. At the end, expectBalanced compares the ledger sum, the held balance and the "Coins"
// record.
class EconomyStoreTest : public ::testing::TestWithParam<testing::Engine> {
protected:
    // Must stay the first member: both stores are built from it and have to be destroyed before
    // it.
    testing::TestDatabase db{GetParam()};
    std::unique_ptr<BackendStore> accounts = openBackendStore(db.database());
    std::unique_ptr<EconomyStore> books = openEconomyStore(db.database());

    std::string account(const std::string& device) {
        return accounts->loginWithCustomId(device, true, newPlayerId, 100)->playerId;
    }
    // An empty request id does not count as a repeat: bob's credits of 40 and 10 below both land.
    EconomyResult credit(const std::string& player, std::int64_t amount, const std::string& requestId = "") {
        return books->apply({player, requestId, "credit", {{player, amount, "grant", ""}}}, 100);
    }
    void expectBalanced(const std::string& player) {
        auto held = books->holdings(player);
        ASSERT_TRUE(held);
        EXPECT_EQ(books->ledgerSum(player), held->balance);
        EXPECT_EQ(accounts->userData(player)->at("Coins").value, std::to_string(held->balance));
    }
};

TEST_P(EconomyStoreTest, AnOperationHappensWholeOrNotAtAllAndWritesTheRecordsTheGameReads) {
    std::string anna = account("anna"), bob = account("bob");
    ASSERT_EQ(credit(anna, 300, "r1"), EconomyResult::Ok);
    EXPECT_EQ(credit(anna, 300, "r1"), EconomyResult::Replayed);
    // 300 - 250 leaves 50, which the later refusals must not touch.
    EconomyChange buy{anna, "r2", "buy", {{anna, -250, "purchase", "cue 2"}}, ItemAppend{"Cues", 2}};
    EXPECT_EQ(books->apply(buy, 100), EconomyResult::Ok);
    EXPECT_EQ(books->apply({anna, "r2", "other", {}}, 100), EconomyResult::RequestIdReused);
    // At 25 the price is within the 50 left, so ownership is the sole ground for refusal.
    EconomyChange again{anna, "r3", "buy", {{anna, -25, "purchase", "cue 2"}}, ItemAppend{"Cues", 2}};
    EXPECT_EQ(books->apply(again, 100), EconomyResult::AlreadyOwned);
    EconomyChange tooMuch{anna, "r4", "buy", {{anna, -100, "purchase", "chat 0"}}, ItemAppend{"Chats", 0}};
    EXPECT_EQ(books->apply(tooMuch, 100), EconomyResult::NotEnoughCoins);
    EXPECT_EQ(books->holdings(anna)->balance, 50);
    EXPECT_EQ(books->holdings(anna)->cues, "'0';'2'");
    EXPECT_EQ(accounts->userData(anna)->count("Chats"), 0u) << "the refused purchase wrote nothing";
    // Anna makes the request but the entry is bob's, so her own history gains no row.
    EconomyChange gift{anna, "g1", "gift", {{bob, 50, "gift", anna}}};
    gift.once = OnceRule{"gift:a>b", 86400};
    EXPECT_EQ(books->apply(gift, 1000), EconomyResult::Ok);
    // A new request id makes this a second gift and not a replay, which leaves the once-only rule
    // to decide. Given at 1000, it is refused at 87399 and allowed at 87400.
    gift.requestId = "g2";
    EXPECT_EQ(books->apply(gift, 1000 + 86399), EconomyResult::AlreadyClaimed);
    EXPECT_EQ(books->apply(gift, 1000 + 86400), EconomyResult::Ok);
    auto rows = books->history(anna, 0, 10);
    // The two rows are the purchase of -250 and the credit of 300; replays and refusals add none.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].amount, -250);
    EXPECT_EQ(rows[0].reason, "purchase");
    expectBalanced(anna);
    expectBalanced(bob);
}

TEST_P(EconomyStoreTest, StakesComeFromBothOrNeitherAndAMatchPaysOnce) {
    std::string anna = account("anna"), bob = account("bob");
    credit(anna, 100);
    credit(bob, 40);
    std::vector<std::string> shortOf;
    EXPECT_EQ(books->openMatch("m1", {anna, bob}, 50, 100, shortOf), EconomyResult::NotEnoughCoins);
    EXPECT_EQ(shortOf, std::vector<std::string>{bob});
    EXPECT_EQ(books->holdings(anna)->balance, 100);
    // 40 + 10 is exactly the stake, and the id of the refused match can be used again.
    credit(bob, 10);
    ASSERT_EQ(books->openMatch("m1", {anna, bob}, 50, 100, shortOf), EconomyResult::Ok);
    EXPECT_EQ(books->openMatch("m1", {anna, bob}, 50, 100, shortOf), EconomyResult::Replayed);
    EXPECT_EQ(books->openMatches().size(), 1u);
    EXPECT_EQ(books->settleMatch("m1", bob, 100), EconomyResult::Ok);
    EXPECT_EQ(books->settleMatch("m1", bob, 100), EconomyResult::Replayed);
    EXPECT_EQ(books->settleMatch("m1", anna, 100), EconomyResult::MatchClosed);
    EXPECT_EQ(books->refundMatch("m1", 100), EconomyResult::MatchClosed);
    EXPECT_EQ(books->holdings(bob)->balance, 100);
    // Anna goes 50, 0, 50 and bob 100, 50, 100 through this stake and its refund.
    ASSERT_EQ(books->openMatch("m2", {anna, bob}, 50, 100, shortOf), EconomyResult::Ok);
    EXPECT_EQ(books->refundMatch("m2", 100), EconomyResult::Ok);
    EXPECT_EQ(books->refundMatch("m2", 100), EconomyResult::Replayed);
    EXPECT_TRUE(books->openMatches().empty());
    EXPECT_EQ(books->holdings(anna)->balance, 50);
    expectBalanced(anna);
    expectBalanced(bob);
}

TEST_P(EconomyStoreTest, ConcurrentSpendingNeverTakesABalanceBelowZero) {
    std::string anna = account("anna");
    credit(anna, 1000);
    // 40 attempts at 100 coins compete for 1000, so exactly 10 can succeed.
    std::atomic<int> bought = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                std::string id = std::to_string(t) + "-" + std::to_string(i);
                // The id differs for each attempt and no item is appended, so neither a replay nor
                // ownership can stand in for a lack of coins.
                EconomyChange buy{anna, id, "buy " + id, {{anna, -100, "purchase", id}}};
                if (books->apply(buy, 100) == EconomyResult::Ok) ++bought;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(bought.load(), 10);
    EXPECT_EQ(books->holdings(anna)->balance, 0);
    expectBalanced(anna);
}

INSTANTIATE_TEST_SUITE_P(Store, EconomyStoreTest, testing::kBothEngines, testing::engineName);

}  // namespace
}  // namespace pool::services::backend
