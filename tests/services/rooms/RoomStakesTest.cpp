// The stakes of a match in a room of a table, as pool-server books them: taken from both players
// at the start or from neither, paid to the winner both devices name, once; reports that disagree
// give both stakes back, and a player who leaves an open match loses it. The room's table sets the
// stake, whatever the players say elsewhere.
#include "services/auth/RealtimeToken.h"
#include "support/HttpTestClient.h"
#include "support/RoomTestSupport.h"
#include "support/ServerCoins.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace pool::testing {
namespace {

namespace proto = pool::protocol::rooms;
using rooms_test::RawSocket;

class RoomStakes : public ::testing::Test {
protected:
    // A back-end account with `coins`, connected to the room service as itself.
    struct Player {
        std::string id;
        std::unique_ptr<RawSocket> socket;
    };
    Player player(const std::string& device, std::int64_t coins) {
        HttpTestClient http(server.backendUrl());
        nlohmann::json body = {{"titleId", kTestTitleId}, {"customId", device}, {"createAccount", true}};
        auto login = http.post("/client/login-with-custom-id", body.dump(), "application/json");
        EXPECT_TRUE(login && login->status == 200);
        Player p{nlohmann::json::parse(login->body)["playerId"], std::make_unique<RawSocket>(server.server().port("rooms"))};
        if (coins) bookCoins(server.config(), p.id, coins);
        services::RealtimeToken tokens(kTestSecret);
        auto token = tokens.issue(p.id, rooms_test::kAppId, 0, server.clock().nowSeconds() + 3600);
        EXPECT_TRUE(p.socket->authenticate(p.id, *token));
        return p;
    }
    // Both in a two-player room of `table`, loaded.
    void seat(Player& a, Player& b, int table) {
        proto::RoomOptions options{2, false, true, {{"tbl", table}}, {}};
        a.socket->send(proto::CreateRoom{"match-room", options});
        ASSERT_TRUE(a.socket->receiveA<proto::RoomJoined>());
        b.socket->send(proto::JoinRoom{"match-room"});
        ASSERT_TRUE(b.socket->receiveA<proto::RoomJoined>());
        load(a, b);
    }
    static void load(Player& a, Player& b) {
        a.socket->send(proto::MatchLoaded{});
        b.socket->send(proto::MatchLoaded{});
    }
    std::int64_t coins(const Player& p) { return balanceOf(server.config(), p.id); }

    TestPoolServer server{[](services::ServerConfig& c) { c.services = {"backend", "rooms"}; }};
};

TEST_F(RoomStakes, BothStakesAreTakenAtTheStartAndTheWinnerBothNameIsPaidOnce) {
    Player anna = player("anna", 500), bob = player("bob", 500);
    seat(anna, bob, 1);  // table 1: 50 coins each
    for (Player* p : {&anna, &bob}) {
        auto started = p->socket->receiveA<proto::MatchStarted>();
        ASSERT_TRUE(started);
        EXPECT_EQ(started->match, 1);
    }
    EXPECT_EQ(coins(anna), 450);
    EXPECT_EQ(coins(bob), 450);
    anna.socket->send(proto::ReportResult{1, anna.id});
    anna.socket->send(proto::ReportResult{1, bob.id});  // a second report of a device counts once
    bob.socket->send(proto::ReportResult{1, anna.id});
    for (Player* p : {&anna, &bob}) {
        auto settled = p->socket->receiveA<proto::MatchSettled>();
        ASSERT_TRUE(settled);
        EXPECT_EQ(settled->match, 1);
        EXPECT_EQ(settled->winner, anna.id);
        EXPECT_FALSE(settled->matchId.empty());
    }
    EXPECT_EQ(coins(anna), 550);
    EXPECT_EQ(coins(bob), 450);

    // The rematch: the result sent again for the first match pays nothing more.
    load(anna, bob);
    ASSERT_TRUE(anna.socket->receiveA<proto::MatchStarted>());
    ASSERT_TRUE(bob.socket->receiveA<proto::MatchStarted>());
    anna.socket->send(proto::ReportResult{1, anna.id});
    bob.socket->send(proto::ReportResult{1, anna.id});
    anna.socket->send(proto::ReportResult{2, bob.id});
    bob.socket->send(proto::ReportResult{2, bob.id});
    auto second = anna.socket->receiveA<proto::MatchSettled>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->match, 2);
    EXPECT_EQ(second->winner, bob.id);
    EXPECT_EQ(coins(anna), 500);
    EXPECT_EQ(coins(bob), 500);
}

TEST_F(RoomStakes, APlayerWhoCannotPayIsRefusedBeforeTheStartAndNobodyPays) {
    Player anna = player("anna", 500), bob = player("bob", 99);
    seat(anna, bob, 2);  // table 2: 100 coins each
    for (Player* p : {&anna, &bob}) {
        auto refused = p->socket->receiveA<proto::MatchRefused>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->reason, "A player cannot pay the stake");
    }
    EXPECT_EQ(coins(anna), 500);
    EXPECT_EQ(coins(bob), 99);
    // Once bob can pay, the next loads start the match.
    bookCoins(server.config(), bob.id, 1);
    load(anna, bob);
    ASSERT_TRUE(anna.socket->receiveA<proto::MatchStarted>());
    EXPECT_EQ(coins(bob), 0);
}

TEST_F(RoomStakes, ReportsThatDisagreeGiveTheStakesBackAndALeaverLosesTheOpenMatch) {
    Player anna = player("anna", 500), bob = player("bob", 500);
    seat(anna, bob, 1);
    ASSERT_TRUE(anna.socket->receiveA<proto::MatchStarted>());
    anna.socket->send(proto::ReportResult{1, anna.id});
    bob.socket->send(proto::ReportResult{1, bob.id});
    auto refunded = anna.socket->receiveA<proto::MatchSettled>();
    ASSERT_TRUE(refunded);
    EXPECT_EQ(refunded->winner, "");
    EXPECT_EQ(coins(anna), 500);
    EXPECT_EQ(coins(bob), 500);

    load(anna, bob);
    ASSERT_TRUE(anna.socket->receiveA<proto::MatchStarted>());
    ASSERT_TRUE(bob.socket->receiveA<proto::MatchStarted>());
    bob.socket->send(proto::LeaveRoom{});
    auto won = anna.socket->receiveA<proto::MatchSettled>();
    ASSERT_TRUE(won);
    EXPECT_EQ(won->winner, anna.id);
    EXPECT_EQ(coins(anna), 550);
    EXPECT_EQ(coins(bob), 450);
}

TEST_F(RoomStakes, ARoomWithoutATableStartsWithoutStakes) {
    Player anna = player("anna", 500), bob = player("bob", 0);
    seat(anna, bob, 99);  // no such table: nothing to take
    ASSERT_TRUE(anna.socket->receiveA<proto::MatchStarted>());
    ASSERT_TRUE(bob.socket->receiveA<proto::MatchStarted>());
    EXPECT_EQ(coins(anna), 500);
    EXPECT_EQ(coins(bob), 0);
}

}  // namespace
}  // namespace pool::testing
