// The back-end's economy from outside, through its routes: the books balance after a storm of
// concurrent operations, two devices of one account cannot overspend, a retried request is
// applied once, stakes are taken from both players or neither and paid out once, rewards keep
// their limits on the server's clock, and the services' routes open only to the service key.

#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/ServiceKey.h"
#include "services/backend/SqlEconomyStore.h"
#include "services/server/ServerMaintenance.h"
#include "services/storage/ServerDatabase.h"
#include "support/HttpTestClient.h"
#include "support/ServerCoins.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <sstream>
#include <thread>

namespace pool::testing {
namespace {

using nlohmann::json;
namespace econ = pool::protocol::economy;

// Plays the game and its services against a running test server over HTTP, then checks the answers
// against the server's own database. Caller sends a JSON body with a session ticket or the service
// key and returns an Answer; the fixture's helpers build on it to log players in, buy items and
// open or settle matches. Starting coins are booked directly, not through a route. A player has to
// be logged in before any other helper can use them, since the helpers need the id and ticket from
// that login.
struct Answer {
    int status = 0;
    json body;
    // A body that is not a JSON object gives an empty code, as does an object without an error
    // field.
    std::string code() const { return body.is_object() ? body.value("error", "") : ""; }
};

// One connection to the back-end; a session ticket or the service key per call.
class Caller {
public:
    explicit Caller(const std::string& url) : http_(url) {}
    // With no response the status stays 0. Text that is not JSON becomes a discarded value instead
    // of an exception, so the status can still be checked.
    Answer post(const std::string& route, const json& body, HttpHeaders headers = {}) {
        auto res = http_.post(route, body.dump(), "application/json", std::move(headers));
        if (!res) return {};
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    Answer asPlayer(std::string_view route, const json& body, const std::string& ticket) {
        return post(std::string(route), body, {{"X-Session-Ticket", ticket}});
    }
    Answer asService(std::string_view route, const json& body, const std::string& key) {
        return post(std::string(route), body, {{std::string(econ::kServiceKeyHeader), key}});
    }

private:
    HttpTestClient http_;
};

struct Player {
    // The ticket belongs to one login, the id to the account: two Player values may share an id
    // and hold different tickets.
    std::string id, ticket;
};

class EconomyTest : public ::testing::Test {
protected:
    // Creates the account on the first call for a device and finds it again on later ones, which
    // the tests use for a second session and for renewing an expired one. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    Player login(const std::string& device) {
        auto a = caller.post("/client/login-with-custom-id", {{"titleId", kTestTitleId}, {"customId", device}, {"createAccount", true}});
        EXPECT_EQ(a.status, 200);
        return {a.body.value("playerId", ""), a.body.value("sessionTicket", "")};
    }
    // Zero coins books nothing, so such a player starts without a ledger entry from here.
    Player withCoins(const std::string& device, std::int64_t coins) {
        Player p = login(device);
        if (coins) bookCoins(server.config(), p.id, coins);
        return p;
    }
    Answer buy(const Player& p, const std::string& kind, int index, const std::string& requestId) {
        return caller.asPlayer(econ::route::kPurchaseItem, {{"requestId", requestId}, {"kind", kind}, {"index", index}},
                               p.ticket);
    }
    Answer open(const std::string& match, const Player& a, const Player& b, int stake) {
        return caller.asService(econ::route::kOpenMatch, {{"matchId", match}, {"players", {a.id, b.id}}, {"stake", stake}}, key);
    }
    Answer settle(const std::string& match, const Player& winner) {
        return caller.asService(econ::route::kSettleMatch, {{"matchId", match}, {"winner", winner.id}}, key);
    }
    // Reads the balance from the history route. An answer without that field gives -1, which
    // matches none of the expected balances.
    std::int64_t balance(const Player& p) {
        auto a = caller.asPlayer(econ::route::kGetCoinHistory, json::object(), p.ticket);
        return a.body.value("balance", std::int64_t{-1});
    }
    // Tells a record that was not written from one that is empty: after the starting grant "Chats"
    // is "", while a player who was refused a pack has "<absent>".
    std::string record(const Player& p, const std::string& key) {
        auto a = caller.asPlayer("/client/get-user-data", json::object(), p.ticket);
        if (!a.body.contains("data") || !a.body["data"].contains(key)) return "<absent>";
        return a.body["data"][key]["value"];
    }
    // The player's balance as the ledger adds it up, the balance kept and the "Coins" record.
    void expectBooksBalance(const Player& p) {
        // Opens the server's database file a second time, so the ledger sum comes from the store
        // and not from a route; the record below is read through the server.
        services::storage::ServerDatabase database(server.config().database.string(), 1);
        auto books = services::backend::openEconomyStore(database);
        auto held = books->holdings(p.id);
        // A failure here leaves this helper but not the test that called it.
        ASSERT_TRUE(held);
        EXPECT_EQ(books->ledgerSum(p.id), held->balance) << p.id;
        EXPECT_GE(held->balance, 0);
        EXPECT_EQ(record(p, "Coins"), std::to_string(held->balance));
    }

    // Declared before the caller, whose address comes from it, and so destroyed after it.
    TestPoolServer server;
    Caller caller{server.backendUrl()};
    // The derivation takes both a secret and a purpose; a change to either gives a key that the
    // service routes refuse.
    std::string key = services::deriveServiceKey(kTestSecret, econ::kServiceKeyPurpose);
};

TEST_F(EconomyTest, AStormOfConcurrentOperationsLeavesEveryBalanceTheSumOfItsLedger) {
    // 8 threads with 25 rounds each make 200 rounds.
    constexpr int kPlayers = 8, kThreads = 8, kRounds = 25;
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(withCoins("storm-" + std::to_string(i), 2000));
    for (int i = 0; i < kPlayers; ++i) {  // everyone befriends everyone, for the gifts
        for (int j = 0; j < kPlayers; ++j)
            if (i != j) caller.asPlayer("/client/add-friend", {{"friendPlayerId", players[j].id}}, players[i].ticket);
    }
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread talks through its own connection, so the requests really overlap and no
            // client object is shared.
            Caller own(server.backendUrl());
            for (int r = 0; r < kRounds; ++r) {
                // Neighbouring threads meet on the same players: in round 0 thread 0 uses players
                // 0 and 1 while thread 1 uses 1 and 2. That overlap is what puts the balances
                // under contention.
                const Player& a = players[(t + r) % kPlayers];
                const Player& b = players[(t + r + 1) % kPlayers];
                // Thread and round make the match and request ids unique, so the one deliberate
                // repeat is the second settlement at the end of the round.
                std::string match = "storm-" + std::to_string(t) + "-" + std::to_string(r);
                std::string id = std::to_string(t) + "-" + std::to_string(r);
                // The answers are ignored on purpose of the check: a stake, purchase or gift may
                // be refused as coins run out or a cool-down holds, and the books must add up
                // either way.
                own.asService(econ::route::kOpenMatch, {{"matchId", match}, {"players", {a.id, b.id}}, {"stake", 100}}, key);
                // The index starts over after 8 rounds, so a player may be asked to buy a pack
                // already owned.
                own.asPlayer(econ::route::kPurchaseItem, {{"requestId", "buy-" + id}, {"kind", "chat"}, {"index", r % 8}},
                             a.ticket);
                own.asPlayer(econ::route::kSendCoinGift, {{"requestId", "gift-" + id}, {"friendPlayerId", b.id}}, a.ticket);
                // Rounds 0, 3, 6 and so on refund the match. Of the others, odd rounds pay a and
                // even rounds pay b, so the late report below meets a refunded match, a repeat of
                // the same winner and a different winner.
                if (r % 3 == 0) own.asService(econ::route::kRefundMatch, {{"matchId", match}}, key);
                else own.asService(econ::route::kSettleMatch, {{"matchId", match}, {"winner", (r % 2 ? a : b).id}}, key);
                own.asService(econ::route::kSettleMatch, {{"matchId", match}, {"winner", a.id}}, key);  // a late second report
                // Counts finished rounds; the assertion after the joins fails if any round was cut
                // short.
                answered += 1;
            }
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_EQ(answered.load(), kThreads * kRounds);
    std::int64_t total = 0;
    for (const auto& p : players) {
        expectBooksBalance(p);
        total += balance(p);
    }
    // Matches move coins between players only; purchases take them out and gifts bring them in.
    services::storage::ServerDatabase database(server.config().database.string(), 1);
    auto books = services::backend::openEconomyStore(database);
    // Purchase rows are negative and gift rows positive, so both sums are simply added to the
    // starting coins.
    std::int64_t bought = 0, gifted = 0;
    for (const auto& p : players) {
        // The limit is far above what 200 rounds can write, so no history is cut off and the sums
        // are complete.
        for (const auto& row : books->history(p.id, 0, 10'000)) {
            if (row.reason == "purchase") bought += row.amount;
            if (row.reason == "gift") gifted += row.amount;
        }
    }
    // A match left open would still hold its stakes, and the total below would fall short by them.
    EXPECT_TRUE(books->openMatches().empty());
    // Stakes, payouts and refunds cancel out across the players. For example, one purchase of 100
    // and one gift of 50 would give 16000 - 100 + 50 = 15950.
    EXPECT_EQ(total, kPlayers * 2000 + bought + gifted);
}

TEST_F(EconomyTest, TwoDevicesOfOneAccountBuyingAtOnceCannotOverspend) {
    Player first = withCoins("shared-device-a", 500);
    Player second = login("shared-device-a");  // the same account, another session
    ASSERT_EQ(first.id, second.id);
    // Round 0 decides who gets the 500 coins. The later rounds use new request ids, so their
    // refusals are fresh decisions on an empty balance and not replays.
    for (int round = 0; round < 5; ++round) {
        Answer a, b;
        // Each thread writes its own answer, and both are read after the joins.
        std::thread one([&] { a = Caller(server.backendUrl()).asPlayer(econ::route::kPurchaseItem,
                                   {{"requestId", "a" + std::to_string(round)}, {"kind", "cue"}, {"index", 3}}, first.ticket); });
        std::thread two([&] { b = Caller(server.backendUrl()).asPlayer(econ::route::kPurchaseItem,
                                   {{"requestId", "b" + std::to_string(round)}, {"kind", "chat"}, {"index", 1}}, second.ticket); });
        one.join();
        two.join();
        if (round == 0) {
            // Either item costs the whole 500, so whichever request comes first takes everything
            // and the other sees a balance of 0.
            EXPECT_EQ((a.status == 200) + (b.status == 200), 1) << a.body << b.body;
            const Answer& refused = a.status == 200 ? b : a;
            EXPECT_EQ(refused.status, 409);
            EXPECT_EQ(refused.code(), "NotEnoughCoins");
            EXPECT_NE(refused.body.value("message", "").find("costs 500 coins and the balance is 0 coins"), std::string::npos);
        } else {
            EXPECT_EQ(a.status == 200 || b.status == 200, false) << "nothing left to spend";
        }
    }
    EXPECT_EQ(balance(first), 0);
    // The quoted numbers keep the two records apart once joined: '3' can come from the cue and '1'
    // from the chat pack. Comparing the two findings for inequality demands one of them and not
    // both.
    std::string owned = record(first, "Cues") + record(first, "Chats");
    EXPECT_NE(owned.find("'3'") != std::string::npos, owned.find("'1'") != std::string::npos) << "exactly one item";
    expectBooksBalance(first);
}

TEST_F(EconomyTest, ARetriedRequestIsAppliedOnceAndAReusedIdIsRefused) {
    Player anna = withCoins("anna", 300);
    auto first = buy(anna, "cue", 2, "req-1");
    ASSERT_EQ(first.status, 200) << first.body;
    // 300 - 250 = 50; the retry below must report the same figure and not try to take another 250.
    EXPECT_EQ(first.body["balance"], 50);
    EXPECT_EQ(first.body["cues"], "'0';'2'");
    auto retry = buy(anna, "cue", 2, "req-1");  // the answer was lost: the game asks again
    EXPECT_EQ(retry.status, 200);
    EXPECT_EQ(retry.body["balance"], 50);
    EXPECT_EQ(retry.body["cues"], "'0';'2'");
    // The id is bound to what it first asked for, so the same id with another item is refused and
    // not answered as a replay.
    EXPECT_EQ(buy(anna, "chat", 0, "req-1").code(), "RequestIdReused");
    auto pack = buy(anna, "chat", 0, "req-2");
    EXPECT_EQ(pack.status, 409) << "50 coins do not reach the 100 of pack 0";
    // Cue 1 costs 25, which the remaining 50 covers even though the pack was just refused.
    auto cue = buy(anna, "cue", 1, "req-3");
    ASSERT_EQ(cue.status, 200);
    EXPECT_EQ(cue.body["balance"], 25);
    // Cues are listed in the order they were bought, not by number.
    EXPECT_EQ(record(anna, "Cues"), "'0';'2';'1'");
    EXPECT_EQ(record(anna, "Chats"), "<absent>");

    // The starting grant: once per account, whatever the request id.
    Player bob = login("bob");
    auto grant = caller.asPlayer(econ::route::kClaimStartingGrant, {{"requestId", "g1"}}, bob.ticket);
    EXPECT_EQ(grant.body["balance"], 500);
    EXPECT_EQ(grant.body["granted"], true);
    // The new request id rules out a replay. The second claim still succeeds as a request, but
    // reports that nothing was granted and leaves the 500 as it was.
    auto again = caller.asPlayer(econ::route::kClaimStartingGrant, {{"requestId", "g2"}}, bob.ticket);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["balance"], 500);
    EXPECT_EQ(again.body["granted"], false);
    EXPECT_EQ(record(bob, "Cues"), "'0'");
    EXPECT_EQ(record(bob, "Chats"), "");
    expectBooksBalance(anna);
    expectBooksBalance(bob);
}

TEST_F(EconomyTest, StakesAreTakenFromBothOrNeitherAndTheWinnerIsPaidOnce) {
    Player anna = withCoins("anna", 100), bob = withCoins("bob", 40);
    auto refused = open("m1", anna, bob, 50);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.code(), "NotEnoughCoins");
    // The refusal carries bob's id and not anna's, since 40 is below the stake and 100 is not.
    EXPECT_NE(refused.body.value("message", "").find(bob.id), std::string::npos) << "names who cannot pay";
    EXPECT_EQ(refused.body.value("message", "").find(anna.id), std::string::npos);
    EXPECT_EQ(balance(anna), 100) << "nothing taken from the one who could pay";

    // 40 + 60 gives bob 100, so after a stake of 50 both players hold 50.
    bookCoins(server.config(), bob.id, 60);
    auto opened = open("m1", anna, bob, 50);
    ASSERT_EQ(opened.status, 200) << opened.body;
    EXPECT_EQ(opened.body["balances"][anna.id], 50);
    EXPECT_EQ(opened.body["balances"][bob.id], 50);
    EXPECT_EQ(open("m1", anna, bob, 50).status, 200) << "the same start reported again takes nothing more";
    // The match id is known, but with a stake of 50; a different stake is another request under a
    // used id.
    EXPECT_EQ(open("m1", anna, bob, 100).code(), "RequestIdReused");
    EXPECT_EQ(balance(anna), 50);

    auto paid = settle("m1", bob);
    ASSERT_EQ(paid.status, 200);
    // The winner gets both stakes: 50 + 100 = 150.
    EXPECT_EQ(paid.body["balances"][bob.id], 150);
    EXPECT_EQ(settle("m1", bob).status, 200) << "a result sent twice pays once";
    // Once settled, a match can be reported again for the same winner but neither paid to the
    // other player nor refunded.
    EXPECT_EQ(settle("m1", anna).code(), "MatchClosed");
    EXPECT_EQ(caller.asService(econ::route::kRefundMatch, {{"matchId", "m1"}}, key).code(), "MatchClosed");
    EXPECT_EQ(balance(bob), 150);
    EXPECT_EQ(balance(anna), 50);

    ASSERT_EQ(open("m2", anna, bob, 50).status, 200);
    auto refund = caller.asService(econ::route::kRefundMatch, {{"matchId", "m2"}}, key);
    EXPECT_EQ(refund.body["state"], "refunded");
    EXPECT_EQ(caller.asService(econ::route::kRefundMatch, {{"matchId", "m2"}}, key).status, 200);
    EXPECT_EQ(settle("m2", anna).code(), "MatchClosed");
    // The second match took 50 from each and gave it back, so the balances are those from before
    // it.
    EXPECT_EQ(balance(anna), 50);
    EXPECT_EQ(balance(bob), 150);
    // This match was not opened, so it is unknown rather than closed.
    EXPECT_EQ(settle("m3", anna).status, 404);
    expectBooksBalance(anna);
    expectBooksBalance(bob);
}

TEST_F(EconomyTest, TheServicesRoutesOpenOnlyToTheDeploymentsKey) {
    // Both players can afford the stake, so nothing but the key can stand in the way of the match.
    Player anna = withCoins("anna", 100), bob = withCoins("bob", 100);
    json body = {{"matchId", "m1"}, {"players", {anna.id, bob.id}}, {"stake", 50}};
    // The wrong keys are an empty one, a guess, the real one without its first character, one from
    // another secret, one for another purpose, and the secret itself in place of the key derived
    // from it.
    for (const std::string& wrong : {std::string(), std::string("guess"), key.substr(1),
                                     services::deriveServiceKey("another-deployments-secret", econ::kServiceKeyPurpose),
                                     services::deriveServiceKey(kTestSecret, "chat"), std::string(kTestSecret)}) {
        SCOPED_TRACE(wrong);
        auto a = caller.asService(econ::route::kOpenMatch, body, wrong);
        EXPECT_EQ(a.status, 401);
        EXPECT_EQ(a.code(), "InvalidServiceKey");
    }
    // A player's ticket opens no service route either.
    EXPECT_EQ(caller.asPlayer(econ::route::kOpenMatch, body, anna.ticket).status, 401);
    EXPECT_EQ(caller.asPlayer(econ::route::kConfirmVideoReward, {{"playerId", anna.id}, {"viewId", "v"}}, anna.ticket).status, 401);
    EXPECT_EQ(balance(anna), 100);
    EXPECT_EQ(balance(bob), 100);
}

TEST_F(EconomyTest, RewardsKeepTheirLimitsOnTheServersClock) {
    Player anna = withCoins("anna", 0), bob = withCoins("bob", 0);
    ASSERT_EQ(caller.asPlayer("/client/add-friend", {{"friendPlayerId", bob.id}}, anna.ticket).status, 200);
    // Captures anna and bob by reference, so after the new logins further down the gift is sent
    // with the fresh ticket.
    auto gift = [&](const std::string& id) {
        return caller.asPlayer(econ::route::kSendCoinGift, {{"requestId", id}, {"friendPlayerId", bob.id}}, anna.ticket);
    };
    ASSERT_EQ(gift("g1").status, 200);
    EXPECT_EQ(gift("g1").status, 200) << "the same request again";
    // A new id is a new gift, and the cool-down refuses it; the repeat of g1 was answered as
    // already done.
    EXPECT_EQ(gift("g2").code(), "AlreadyClaimed");
    // 86399 seconds is one short of the day, and the single second added next completes it.
    server.clock().advance(24 * 3600 - 1);
    EXPECT_EQ(gift("g3").code(), "AlreadyClaimed");
    server.clock().advance(1);
    anna = login("anna"), bob = login("bob");  // the sessions of a day ago have expired
    EXPECT_EQ(gift("g4").status, 200) << "a day later on the server's clock";
    // Two gifts of 50 went through, g1 and g4; the replay and the two refusals added nothing.
    EXPECT_EQ(balance(bob), 100);
    EXPECT_EQ(balance(anna), 0) << "a gift costs the giver nothing";

    // The view id does the work of a request id here: a repeated view leaves the balance at 50,
    // and a new one raises it to 100.
    auto video = [&](const std::string& view) {
        return caller.asService(econ::route::kConfirmVideoReward, {{"playerId", anna.id}, {"viewId", view}}, key);
    };
    EXPECT_EQ(video("view-1").body["balance"], 50);
    EXPECT_EQ(video("view-1").body["balance"], 50) << "a view confirmed twice pays once";
    EXPECT_EQ(video("view-2").body["balance"], 100);

    // The share of a match: only of a match the player won, once.
    ASSERT_EQ(open("won", anna, bob, 50).status, 200);
    auto share = [&](const std::string& match, const std::string& id) {
        return caller.asPlayer(econ::route::kClaimReward, {{"requestId", id}, {"reason", "share"}, {"ref", match}}, anna.ticket);
    };
    EXPECT_EQ(share("won", "s1").code(), "NotEligible") << "not settled yet";
    ASSERT_EQ(settle("won", anna).status, 200);
    EXPECT_EQ(share("won", "s2").body["balance"], 200);  // 100 - 50 + 100, then 50
    EXPECT_EQ(share("won", "s3").code(), "AlreadyClaimed");
    // Limited per friend: the first invite adds 50 to the 200, and the second for the same friend
    // is refused despite its new id.
    auto invite = [&](const std::string& friendId, const std::string& id) {
        return caller.asPlayer(econ::route::kClaimReward, {{"requestId", id}, {"reason", "invite"}, {"ref", friendId}}, anna.ticket);
    };
    EXPECT_EQ(invite("social-1", "i1").body["balance"], 250);
    EXPECT_EQ(invite("social-1", "i2").code(), "AlreadyClaimed");
    expectBooksBalance(anna);
    expectBooksBalance(bob);
}

TEST_F(EconomyTest, TheHistoryIsNewestFirstPagedAndTheOperatorReadsItAsJson) {
    Player anna = withCoins("anna", 1000);
    ASSERT_EQ(buy(anna, "cue", 1, "a").status, 200);
    ASSERT_EQ(buy(anna, "cue", 2, "b").status, 200);
    ASSERT_EQ(buy(anna, "chat", 0, "c").status, 200);
    // The ledger holds four rows, newest first: -100, -250, -25 and 1000. A page of two leaves two
    // more, while the balance covers them all: 1000 - 375 = 625.
    auto page = caller.asPlayer(econ::route::kGetCoinHistory, {{"limit", 2}}, anna.ticket);
    ASSERT_EQ(page.status, 200);
    ASSERT_EQ(page.body["entries"].size(), 2u);
    EXPECT_EQ(page.body["entries"][0]["amount"], -100);
    EXPECT_EQ(page.body["entries"][0]["reason"], "purchase");
    EXPECT_EQ(page.body["entries"][0]["ref"], "chat 0");
    EXPECT_EQ(page.body["entries"][1]["amount"], -250);
    EXPECT_EQ(page.body["more"], true);
    EXPECT_EQ(page.body["balance"], 625);
    // Skips the two rows already seen and ends at the first booking, so nothing more follows.
    auto rest = caller.asPlayer(econ::route::kGetCoinHistory, {{"offset", 2}, {"limit", 2}}, anna.ticket);
    ASSERT_EQ(rest.body["entries"].size(), 2u);
    EXPECT_EQ(rest.body["entries"][1]["amount"], 1000);
    EXPECT_EQ(rest.body["more"], false);

    std::ostringstream out;
    // The function returns 0 when it has printed the history, and 1 for the id at the end that
    // belongs to no account.
    ASSERT_EQ(services::printEconomyHistory(server.config(), {anna.id, true}, out), 0);
    std::istringstream lines(out.str());
    std::vector<json> rows;
    // The output is one JSON object per line, so each line has to parse by itself.
    for (std::string line; std::getline(lines, line);) rows.push_back(json::parse(line));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["amount"], -100);
    EXPECT_EQ(rows[0]["reason"], "purchase");
    EXPECT_TRUE(rows[0]["at"].is_number());
    EXPECT_EQ(rows[3]["reason"], "grant");
    std::ostringstream none;
    EXPECT_EQ(services::printEconomyHistory(server.config(), {"0123456789ABCDEF", true}, none), 1);
}

}  // namespace
}  // namespace pool::testing
