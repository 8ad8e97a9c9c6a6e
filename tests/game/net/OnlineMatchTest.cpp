// Two game processes play a whole online match against one pool-server in this process, on
// ephemeral loopback ports: both log in as guests, press the table's card at the same moment,
// meet, and play through the match's own input path. Both must see the same balls at every rest,
// the same fouls and the same winner, and the coins must move as the stake says.
#include "OnlineGame.h"
#include "game/state/StaticStrings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pool::game {
namespace {

using nlohmann::json;
using testing::OnlineGame;

constexpr int kNewAccountCoins = 500;
constexpr int kTable = 4;  // every shot needs a pocket call
constexpr int kStake = 500;
// A game still running after this is ended (SIGTERM, then SIGKILL), so that the test fails with
// the games' logs instead of hanging. A match takes well under a minute even on a loaded machine.
constexpr int kGuardSeconds = 240;

using testing::MatchSeen;

// Whatever match the two get (the verdicts hold for any match), they must agree on it.
TEST(OnlineMatch, TwoGamesPlayAWholeMatchAndAgreeOnEveryRestTheFoulsTheWinnerAndTheCoins) {
    pool::testing::TestPoolServer server([](services::ServerConfig& c) {
        c.services = {"social", "backend", "rooms", "chat"};
        c.titleId = StaticStrings::PlayFabTitleID();
    });
    OnlineGame a, b;
    const testing::FailureReport report({{"game A", &a}, {"game B", &b}});
    a.start(server, kTable, {"--seed", "3"});
    b.start(server, kTable, {"--seed", "3"});  // both search the table at the same moment
    // The guard is a safety net, not a verdict: a game still running after it is stopped, and fails.
    if (!testing::waitFor([&] { return !a.running() && !b.running(); }, kGuardSeconds)) {
        ADD_FAILURE() << "a game was still running after " << kGuardSeconds << " s";
        a.stop();
        b.stop();
    }
    const int codeA = a.finish(), codeB = b.finish();
    ASSERT_EQ(codeA, 0);
    ASSERT_EQ(codeB, 0);

    const MatchSeen sa = testing::readMatch(a), sb = testing::readMatch(b);
    EXPECT_EQ(sa.player + sb.player, 3) << "one created the room, the other joined it";
    testing::expectSameMatch(sa, sb);
    // Each device prints every foul, its own as its referee wrote it and the other's as it arrived;
    // a foul that decides the match goes with the result instead of the hand-off.
    const std::size_t common = std::min(sa.fouls.size(), sb.fouls.size());
    EXPECT_LE(std::max(sa.fouls.size(), sb.fouls.size()) - common, 1u);
    for (std::size_t i = 0; i < common; ++i) EXPECT_EQ(sa.fouls[i], sb.fouls[i]);

    for (const MatchSeen* s : {&sa, &sb}) {
        EXPECT_EQ(s->coinsAtStart, kNewAccountCoins - kStake) << "the stake is paid when the match starts";
        EXPECT_EQ(s->coinsAtEnd, kNewAccountCoins - kStake + (s->won ? 2 * kStake : 0));
    }
    // At this table every shot after the break has a called pocket, which the other device shows.
    for (auto [watcher, shooter] : {std::pair{&sa, &sb}, std::pair{&sb, &sa}}) {
        const int afterBreak = shooter->strikes - (shooter->player == 1 ? 1 : 0);  // the room's creator breaks
        if (afterBreak == 0) continue;
        const bool called = std::any_of(watcher->messages.begin(), watcher->messages.end(),
                                        [](const std::string& m) { return m.ends_with(" called pocket"); });
        EXPECT_TRUE(called) << "player " << watcher->player << " sees the other's pocket calls";
    }
}

}  // namespace
}  // namespace pool::game
