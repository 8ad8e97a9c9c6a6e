// The opponent-data rule with its fallback names, the ready message and the loading order.
#include "game/net/MatchMaking.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

// What the opponent's data holds, whether this player joined the room, and the identity expected
// from it.
struct DataCase {
    std::map<std::string, std::string> data;
    bool joiner;
    std::string name;
    bool rejected;
    bool picture;
};

TEST(MatchMakingRules, OpponentDataGivesTheNameOrAFallback) {
    // Data without a LoggedType is rejected, and so is a guest without a name. A Facebook player
    // without a name gets a fallback but is accepted. For the nameless guest the fallback also
    // depends on the joiner flag: Guest568253 for the joiner, Guest675824 otherwise.
    const DataCase cases[] = {
        {{{"LoggedType", "Guest"}, {"PlayerName", "Ann"}}, true, "Ann", false, false},
        {{{"LoggedType", "EmailAccount"}, {"PlayerName", "Bo"}}, false, "Bo", false, false},
        {{{"LoggedType", "Guest"}}, true, "Guest568253", true, false},
        {{{"LoggedType", "Guest"}}, false, "Guest675824", true, false},
        {{{"PlayerName", "Cy"}}, true, "Guest453678", true, false},
        {{}, false, "Guest453678", true, false},
        {{{"LoggedType", "Facebook"}}, true, "Guest857643", false, false},
        {{{"LoggedType", "Facebook"}, {"PlayerName", "Di"}, {"PlayerAvatarUrl", "http://x/p.png"}}, false, "Di", false,
         true},
    };
    for (const DataCase& c : cases) {
        OpponentIdentity who = identifyOpponent(c.data, c.joiner);
        EXPECT_EQ(who.name, c.name);
        EXPECT_EQ(who.rejected, c.rejected) << c.name;
        // Compares whether there is a picture address, not its text.
        EXPECT_EQ(who.avatarUrl.has_value(), c.picture) << c.name;
    }
}

TEST(MatchMakingRules, ReadyMessageCarriesCueIndexAndTime) {
    EXPECT_EQ(readyMessage(3, 7), "3-7");
    // Zeros are valid values, so a failed parse is told by an empty optional and not by zeros.
    auto zero = parseReadyMessage("0-0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->cueIndex, 0);
    EXPECT_EQ(zero->cueTime, 0);
    auto cue = parseReadyMessage("11-25");
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->cueIndex, 11);
    EXPECT_EQ(cue->cueTime, 25);
    // Exactly two numbers with one hyphen between them are accepted: a missing part, a letter, a
    // third number or a space makes the whole message invalid.
    for (const char* bad : {"", "3", "3-", "-7", "a-b", "3-7-1", "3 - 7"}) EXPECT_FALSE(parseReadyMessage(bad)) << bad;
}

// The first two arguments are the players' readiness, the third marks the creator and the fourth
// says that the rack has arrived.
TEST(MatchMakingRules, TheJoinerLoadsTheMatchOnlyOnceTheRackHasArrived) {
    EXPECT_TRUE(mayLoadGameScene(true, true, true, false));    // the creator loads first
    EXPECT_FALSE(mayLoadGameScene(true, true, false, false));  // the joiner waits for 198
    EXPECT_TRUE(mayLoadGameScene(true, true, false, true));
    EXPECT_FALSE(mayLoadGameScene(false, true, true, true));   // both must be ready
    EXPECT_FALSE(mayLoadGameScene(true, false, true, true));
}

}  // namespace
}  // namespace pool::game
