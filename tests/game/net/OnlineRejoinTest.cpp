// Online matches that outlive what happens to the link: two headless games against one
// pool-server in this process, one of them through a fault proxy. A cut, a blackhole longer than
// the service's read time-out, a frozen shooter or watcher: the dropped game takes its seat back
// and both finish the same match, with the same rests and the coins right; meanwhile nobody else
// takes the seat. A pool-server restart keeps no rooms: both are told, and neither loses its stake.
#include "OnlineGame.h"
#include "game/state/StaticStrings.h"
#include "support/FaultProxy.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using testing::MatchSeen;
using testing::OnlineGame;
using testing::waitFor;

constexpr int kNewAccountCoins = 500;
constexpr int kTable = 1;
constexpr int kStake = 50;
constexpr int kGuardSeconds = 240;  // a safety net, never a verdict

struct OnlineRejoin : ::testing::Test {
    pool::testing::TestPoolServer server{[](services::ServerConfig& c) {
        c.services = {"social", "backend", "rooms", "chat"};
        c.titleId = StaticStrings::PlayFabTitleID();
        c.realtime.roomsReadTimeoutSeconds = 2;  // a silent link is found out soon
        c.realtime.roomsSeatGraceSeconds = 120;  // and its seat waits far longer than any test's fault
    }};
    pool::testing::FaultProxy proxy{server.server().port("rooms")};
    OnlineGame a, b;  // a through the proxy

    void startBoth(const std::vector<std::string>& extra = {}) {
        a.startThrough(server, proxy.port(), kTable, extra);
        b.start(server, kTable, extra);
        ASSERT_TRUE(waitFor([&] { return !a.lines("rest").empty() && !b.lines("rest").empty(); }, kGuardSeconds))
            << a.report("A") << b.report("B");
        ASSERT_TRUE(a.lines("banner").empty()) << "the match ended before the fault";
    }
    static bool linkSaid(const OnlineGame& p, const std::string& state) {
        for (const auto& line : p.lines("link"))
            if (line.value("state", "") == state) return true;
        return false;
    }
    // Both games play the match to its end and leave; the verdicts on what they printed.
    void bothFinishTheSameMatch() {
        if (!waitFor([&] { return !a.running() && !b.running(); }, kGuardSeconds)) {
            ADD_FAILURE() << "a game was still running after " << kGuardSeconds << " s";
            a.stop();
            b.stop();
        }
        ASSERT_EQ(a.finish(), 0) << a.report("A");
        ASSERT_EQ(b.finish(), 0) << b.report("B");
        const MatchSeen sa = testing::readMatch(a), sb = testing::readMatch(b);
        testing::expectSameMatch(sa, sb);
        for (const MatchSeen* s : {&sa, &sb}) {
            EXPECT_EQ(s->coinsAtStart, kNewAccountCoins - kStake);
            EXPECT_EQ(s->coinsAtEnd, kNewAccountCoins - kStake + (s->won ? 2 * kStake : 0));
        }
        EXPECT_FALSE(b.printedMessage(a.guestName() + " disconnected from room")) << "nobody left";
    }
    // The dropped game said so and came back; the other showed its name as reconnecting.
    void aWasHeldAndCameBack() {
        EXPECT_TRUE(linkSaid(a, "lost")) << a.outputTail();
        EXPECT_TRUE(linkSaid(a, "resumed")) << a.outputTail();
        EXPECT_TRUE(linkSaid(b, "opponentHeld")) << b.outputTail();
        EXPECT_TRUE(linkSaid(b, "opponentBack")) << b.outputTail();
        EXPECT_TRUE(b.printedMessage(a.guestName() + " " + std::string(StaticStrings::isReconnecting))) << b.outputTail();
    }
    // A third game of the table, while A's seat is held, waits in a room of its own.
    void aThirdGameCannotTakeTheSeat() {
        OnlineGame c;
        c.start(server, kTable);
        ASSERT_TRUE(waitFor([&] { return c.logSays("waiting for a player"); }, kGuardSeconds)) << c.report("C");
        EXPECT_TRUE(c.lines("match").empty());
        c.stop();
    }
};

TEST_F(OnlineRejoin, ACutMidMatchIsResumedAndBothFinishTheSameMatch) {
    const testing::FailureReport report({{"game A", &a}, {"game B", &b}});
    startBoth();
    proxy.cut();
    ASSERT_TRUE(waitFor([&] { return linkSaid(a, "resumed"); }, kGuardSeconds)) << a.report("A");
    bothFinishTheSameMatch();
    aWasHeldAndCameBack();
    EXPECT_GE(proxy.connectionsAccepted(), 2) << "a new connection took the seat back";
}

TEST_F(OnlineRejoin, ABlackholeLongerThanTheReadTimeOutIsResumed) {
    const testing::FailureReport report({{"game A", &a}, {"game B", &b}});
    startBoth();
    proxy.setBlackhole(true);
    // The service finds the silence after its read time-out and holds the seat; then the link comes back.
    ASSERT_TRUE(waitFor([&] { return linkSaid(b, "opponentHeld"); }, kGuardSeconds)) << b.report("B");
    proxy.setBlackhole(false);
    ASSERT_TRUE(waitFor([&] { return linkSaid(a, "resumed"); }, kGuardSeconds)) << a.report("A");
    bothFinishTheSameMatch();
    aWasHeldAndCameBack();
}

// A frozen process (a closed laptop lid) longer than the service's read time-out, once for the
// game whose turn it is and once for the other. While the first is frozen (its clock with it, and
// the other's stopped by the held seat), a third game of the table cannot take the seat.
TEST_F(OnlineRejoin, AFrozenGameTakesItsSeatBackWhenItThaws) {
    const testing::FailureReport report({{"game A", &a}, {"game B", &b}});
    startBoth();
    for (bool shooter : {true, false}) {
        SCOPED_TRACE(shooter ? "the shooter frozen" : "the watcher frozen");
        ASSERT_TRUE(waitFor([&] {
            const auto turns = a.lines("turn");
            const auto match = a.lines("match");
            if (turns.empty() || match.empty() || !a.lines("banner").empty()) return !a.lines("banner").empty();
            return (turns.back()["player"] == match.front()["player"]) == shooter;
        }, kGuardSeconds)) << a.outputTail();
        if (!a.lines("banner").empty()) break;  // the match ended first: nothing left to freeze
        const std::size_t held = b.lines("link").size();
        a.freeze();
        ASSERT_TRUE(waitFor([&] { return b.lines("link").size() > held; }, kGuardSeconds)) << b.report("B");
        if (shooter) aThirdGameCannotTakeTheSeat();
        a.thaw();
        ASSERT_TRUE(waitFor([&] { return b.lines("link").size() > held + 1; }, kGuardSeconds)) << b.report("B");
    }
    bothFinishTheSameMatch();
    aWasHeldAndCameBack();
}

// A restarted pool-server keeps no rooms: both games are told, get their stakes back, log in
// again and start a new match with the coins they had before the lost one.
TEST_F(OnlineRejoin, APoolServerRestartLosesTheMatchButNoStake) {
    const testing::FailureReport report({{"game A", &a}, {"game B", &b}});
    startBoth({"--play-on"});  // past the lost match, to the next one
    server.stop();
    server.restart();
    proxy.setTarget(server.server().port("rooms"));
    ASSERT_TRUE(waitFor([&] { return a.lines("match").size() >= 2 && b.lines("match").size() >= 2; }, kGuardSeconds))
        << a.report("A") << b.report("B");
    for (const OnlineGame* p : {&a, &b}) {
        EXPECT_TRUE(linkSaid(*p, "seatLost")) << p->outputTail();
        EXPECT_TRUE(p->printedMessage(std::string(StaticStrings::matchLostByTheService))) << p->outputTail();
        EXPECT_EQ(p->lines("match").back()["coins"], kNewAccountCoins - kStake) << "the lost match's stake came back";
    }
    a.stop();
    b.stop();
}

}  // namespace
}  // namespace pool::game
