// What the online match does when the network lets it down, played by headless games running as
// processes of their own against one pool-server in this process, on ephemeral loopback ports:
// an opponent whose process dies in the match or on the match-making screen, a server that stops
// during a match and comes back, a third player, and players of different tables.
#include "OnlineGame.h"
#include "game/state/StaticStrings.h"

#include <gtest/gtest.h>

#include <set>

namespace pool::game {
namespace {

using testing::OnlineGame;
using testing::waitFor;

constexpr int kNewAccountCoins = 500;
constexpr int kTable = 1;
constexpr int kStake = 50;  // table 1: a player can pay it again and again

struct OnlineFaults : ::testing::Test {
    pool::testing::TestPoolServer server{[](services::ServerConfig& c) {
        c.services = {"social", "backend", "rooms", "chat"};
        c.titleId = StaticStrings::PlayFabTitleID();
        c.realtime.roomsSeatGraceSeconds = 3;  // a dead game's seat is given up soon
    }};

    static bool inMatch(const OnlineGame& p, std::size_t matches = 1) { return p.lines("match").size() >= matches; }
    static bool waiting(const OnlineGame& p) { return p.logSays("waiting for a player"); }
};

TEST_F(OnlineFaults, AnOpponentWhoseGameDiesMidMatchLosesItAndTheOtherIsPaid) {
    OnlineGame a, b;
    a.start(server, kTable);
    b.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return inMatch(a) && inMatch(b) && !a.lines("rest").empty(); })) << a.tail() << b.tail();
    ASSERT_TRUE(a.lines("banner").empty()) << "the match ended before the opponent's game died";
    const std::string bName = b.guestName();
    b.kill();
    ASSERT_EQ(a.finish(), 0) << a.tail();
    EXPECT_TRUE(a.printedMessage(bName + " disconnected from room")) << a.tail();
    const int aPlayer = a.lines("match").front()["player"];
    ASSERT_EQ(a.lines("banner").size(), 1u);
    EXPECT_EQ(a.lines("banner").front()["winner"], aPlayer);
    ASSERT_EQ(a.lines("result").size(), 1u);
    EXPECT_EQ(a.lines("result").front()["won"], true);
    EXPECT_EQ(a.lines("result").front()["coins"], kNewAccountCoins - kStake + 2 * kStake);
}

TEST_F(OnlineFaults, AnOpponentWhoseGameDiesOnTheMatchMakingScreenEndsInTheCannotPlayNoticeAndANewSearch) {
    OnlineGame a, b;
    a.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return waiting(a); })) << a.tail();
    b.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return a.logSays("entered; the room is full"); })) << a.tail();
    b.kill();  // the reveal and the coins take seconds: the match has not started
    ASSERT_TRUE(waitFor([&] { return a.printedMessage("Your opponent can't play right now"); })) << a.tail();
    // The screen closes and the player looks for a table again, in a room of its own.
    ASSERT_TRUE(waitFor([&] { return a.logCount("waiting for a player") >= 2; })) << a.tail();
    EXPECT_TRUE(a.lines("match").empty()) << "no match started without the opponent";
}

// A game whose device dies as its match scene loads: the other, at its table or still waiting for
// the rack, shows that the opponent cannot play, and neither pays a stake. Both devices play their
// next match (the dead one started again) with one stake taken, not two.
TEST_F(OnlineFaults, AnOpponentWhoseGameDiesAsTheMatchLoadsCostsNobodyAStake) {
    for (bool creatorDies : {false, true}) {
        SCOPED_TRACE(creatorDies ? "the room's creator dies as it loads" : "the joiner dies between the two loads");
        OnlineGame creator, joiner;
        testing::FailureReport report({{"creator", &creator}, {"joiner", &joiner}});
        creator.start(server, kTable, creatorDies ? std::vector<std::string>{"--freeze-at-match-load"} : std::vector<std::string>{});
        ASSERT_TRUE(waitFor([&] { return waiting(creator); }));
        joiner.start(server, kTable, creatorDies ? std::vector<std::string>{} : std::vector<std::string>{"--freeze-at-match-load"});
        OnlineGame& dying = creatorDies ? creator : joiner;
        OnlineGame& staying = creatorDies ? joiner : creator;
        ASSERT_TRUE(waitFor([&] { return !dying.lines("frozen").empty(); }));
        dying.kill();
        dying.finish();
        ASSERT_TRUE(waitFor([&] { return staying.printedMessage("Your opponent can't play right now"); }));
        EXPECT_TRUE(staying.lines("match").empty()) << "a match began without the opponent";
        EXPECT_TRUE(staying.lines("result").empty());
        // Back at the table selection, the one who stayed searches again, and the other device's
        // player comes back to meet it.
        ASSERT_TRUE(waitFor([&] { return staying.logCount("waiting for a player") >= (creatorDies ? 1 : 2); }));
        dying.start(server, kTable);
        ASSERT_TRUE(waitFor([&] { return inMatch(creator) && inMatch(joiner); }));
        for (const OnlineGame* p : {&creator, &joiner})
            EXPECT_EQ(p->lines("match").front()["coins"], kNewAccountCoins - kStake) << "one stake, for the match played";
        creator.stop();
        joiner.stop();
    }
}

// A rematch in the same room: the joiner answers the creator's request, so its scene loads before
// the creator's new rack arrives, and must lay that rack, not the last match's. Both devices begin every match from the same balls,
// and each match takes one stake.
TEST_F(OnlineFaults, EachMatchOfARematchBeginsFromTheCreatorsNewRackOnBothDevices) {
    OnlineGame a, b;
    testing::FailureReport report({{"game A", &a}, {"game B", &b}});
    a.start(server, kTable, {"--rematch", "1"});
    ASSERT_TRUE(waitFor([&] { return waiting(a); }));  // the creator
    b.start(server, kTable, {"--rematch", "1", "--rematch-on-request"});
    ASSERT_TRUE(waitFor([&] { return !a.running() && !b.running(); }, 300));
    ASSERT_EQ(a.finish(), 0);
    ASSERT_EQ(b.finish(), 0);
    const auto racksA = a.lines("rack"), racksB = b.lines("rack");
    ASSERT_EQ(racksA.size(), 2u);
    ASSERT_EQ(racksB.size(), 2u);
    for (std::size_t match = 0; match < 2; ++match) {
        for (std::size_t i = 0; i < 16; ++i) {
            const auto& p = racksA[match]["balls"][i];
            const auto& q = racksB[match]["balls"][i];
            ASSERT_EQ(p["potted"], q["potted"]) << "match " << match << " ball " << i;
            EXPECT_NEAR(p["position"][0].get<double>(), q["position"][0].get<double>(), 1e-3) << "match " << match << " ball " << i;
            EXPECT_NEAR(p["position"][1].get<double>(), q["position"][1].get<double>(), 1e-3) << "match " << match << " ball " << i;
        }
    }
    for (const OnlineGame* p : {&a, &b}) {
        const auto matches = p->lines("match");
        const auto results = p->lines("result");
        ASSERT_EQ(matches.size(), 2u);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(matches[0]["coins"], kNewAccountCoins - kStake);
        EXPECT_EQ(matches[1]["coins"], results[0]["coins"].get<int>() - kStake) << "the rematch takes one stake";
    }
}

// Both games lose the server in the middle of a match: each goes back to the login, keeps trying
// while the server is away, logs in again once it is back and finds a match again.
TEST_F(OnlineFaults, AServerStoppedDuringAMatchSendsBothBackToTheLoginAndTheyPlayAgainOnceItIsBack) {
    OnlineGame a, b;
    a.start(server, kTable, {"--play-on"});
    b.start(server, kTable, {"--play-on"});
    ASSERT_TRUE(waitFor([&] { return inMatch(a) && inMatch(b); })) << a.tail() << b.tail();
    server.stop();
    ASSERT_TRUE(waitFor([&] { return a.logSays("switching the user") && b.logSays("switching the user"); }))
        << a.tail() << b.tail();
    ASSERT_TRUE(waitFor([&] { return a.logSays("cannot be reached") && b.logSays("cannot be reached"); }))
        << "the server stays away until both have found it gone\n" << a.tail() << b.tail();
    server.restart();
    ASSERT_TRUE(waitFor([&] { return inMatch(a, 2) && inMatch(b, 2); })) << a.tail() << b.tail();
    for (const OnlineGame* p : {&a, &b}) {
        EXPECT_EQ(p->lines("match").back()["coins"], kNewAccountCoins - kStake)
            << "the same account; the broken match gave its stake back";
        EXPECT_TRUE(p->lines("result").empty()) << "the broken match has no result";
    }
}

// The demo gives up as a person would, with exit code 1 and one line that says why: a match lost
// by forfeit (its connection went with the server), a server that stays away for 30 s, a login
// the service refuses.
TEST_F(OnlineFaults, TheDemoEndsWithAnErrorWhenItsMatchIsLostByForfeitOrTheServicesStayAway) {
    OnlineGame a, b;
    testing::FailureReport report({{"game A", &a}, {"game B", &b}});
    a.start(server, kTable);
    b.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return inMatch(a) && inMatch(b); }));
    server.stop();
    for (OnlineGame* p : {&a, &b}) {
        EXPECT_EQ(p->finish(), 1);
        const auto errors = p->lines("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0]["text"].get<std::string>().find("lost by forfeit"), std::string::npos) << errors[0];
    }
    server.restart();
    OnlineGame alone;
    testing::FailureReport aloneReport({{"alone", &alone}});
    alone.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return waiting(alone); }));
    server.stop();  // for good: the searching game's logins find nothing
    EXPECT_EQ(alone.finish(), 1);
    ASSERT_EQ(alone.lines("error").size(), 1u);
    EXPECT_EQ(alone.lines("error")[0]["text"], "the services could not be reached for 30 s");
}

// A pool-server started without a title id serves the game's development one: a game with its
// defaults logs in and searches. Another title id refuses it, and the demo says so and ends.
TEST(OnlineDemo, LogsInToAServerWithoutATitleIdAndEndsWithAnErrorWhenTheLoginIsRefused) {
    for (const char* titleId : {"", "BEEF"}) {
        SCOPED_TRACE(*titleId ? titleId : "no title id");
        pool::testing::TestPoolServer server{[titleId](services::ServerConfig& c) {
            c.services = {"social", "backend", "rooms", "chat"};
            c.titleId = titleId;
        }};
        OnlineGame game;
        testing::FailureReport report({{"game", &game}});
        game.start(server, kTable);
        if (!*titleId) {
            EXPECT_TRUE(waitFor([&] { return game.logSays("waiting for a player"); }));
            game.stop();
            continue;
        }
        EXPECT_EQ(game.finish(), 1);
        const auto errors = game.lines("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0]["text"].get<std::string>().find("The guest login failed"), std::string::npos) << errors[0];
    }
}

// Who meets whom: a search meets only a room of its own table that waits for a player.
TEST_F(OnlineFaults, PlayersOfDifferentTablesNeverMeetAndAThirdPlayerNeverEntersARunningMatch) {
    OnlineGame tableTwo, first, second, third;
    tableTwo.start(server, 2);
    first.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return waiting(tableTwo) && waiting(first); })) << tableTwo.tail() << first.tail();
    second.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return inMatch(first) && inMatch(second); })) << first.tail() << second.tail();
    third.start(server, kTable);
    ASSERT_TRUE(waitFor([&] { return waiting(third); })) << third.tail();
    EXPECT_FALSE(third.logSays("joined a room")) << "the third player of table 1 waits in a room of its own";
    EXPECT_TRUE(third.lines("match").empty());
    EXPECT_TRUE(tableTwo.lines("match").empty()) << "the table 2 player met nobody of table 1";
    std::set<int> players;
    for (const OnlineGame* p : {&first, &second}) {
        EXPECT_EQ(p->lines("match").front()["table"], kTable);
        players.insert(p->lines("match").front()["player"].get<int>());
    }
    EXPECT_EQ(players, (std::set<int>{1, 2}));
}

}  // namespace
}  // namespace pool::game
