/*
 * Checks the rules of the game as plain functions, without a scene or any state shared between
 * tests. firstContactFoul() and potEffects() judge single events of a shot, judgeShot() turns the
 * collected facts of a whole shot into a verdict, and groupFromShot() decides whether the shot
 * hands out the groups. Most rules are written as tables whose rows differ in few values, so a new
 * rule usually means a new row. The helpers shooterPot() and afterBreak() supply the plain
 * starting point from which the cases depart.
 */
#include "game/rules/RefereeRules.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

// The first argument picks which count matters, solids for true and stripes for false. With (true,
// 6, 7) the seven stripes do not help the owner of the solids, who still has one ball left.
TEST(RefereeRules, GroupClearedNeedsAllSeven) {
    EXPECT_FALSE(groupCleared(true, 6, 7));
    EXPECT_TRUE(groupCleared(true, 7, 0));
    EXPECT_FALSE(groupCleared(false, 7, 6));
    EXPECT_TRUE(groupCleared(false, 0, 7));
}

// `types` says whether the groups are assigned; while it is false the other columns do not matter.
// Once they are, the player's own potted count decides the legal target: below seven it is the
// player's own group and the 8 is a foul, at seven it is the 8 alone.
TEST(RefereeRules, FirstContactFouls) {
    struct Case {
        int first;
        bool types, solids;
        int solidPoted, stripedPoted;
        Foul foul;
    } cases[] = {
        {8, false, true, 0, 0, Foul::None},               // open table: anything goes
        {12, true, true, 2, 0, Foul::FailedToHitSolid},
        {8, true, true, 2, 0, Foul::FailedToHitSolid},    // the 8 before the group is cleared
        {3, true, true, 2, 0, Foul::None},
        {3, true, false, 0, 2, Foul::FailedToHitStriped},
        {8, true, false, 0, 2, Foul::FailedToHitStriped},
        {9, true, false, 0, 2, Foul::None},
        {3, true, true, 7, 0, Foul::FailedToHit8Ball},    // group cleared: only the 8
        {8, true, true, 7, 0, Foul::None},
        {12, true, false, 0, 7, Foul::FailedToHit8Ball},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstContactFoul(c.first, c.types, c.solids, c.solidPoted, c.stripedPoted), c.foul)
            << "first " << c.first << " solids " << c.solids;
    }
}

// Sets only the ball and the shooting side. The remaining fields keep their defaults, which the
// open-table test uses as they are.
PotContext shooterPot(int ball) {
    PotContext p;
    p.ball = ball;
    p.shooting = true;
    return p;
}

TEST(RefereeRules, PotsOnAnOpenTable) {
    auto solid = potEffects(shooterPot(3));
    EXPECT_TRUE(solid.validPot && solid.openTableSolid && solid.countSolid && solid.setFirstBallPot);
    EXPECT_FALSE(solid.openTableStriped || solid.lost);
    auto stripe = potEffects(shooterPot(11));
    EXPECT_TRUE(stripe.validPot && stripe.openTableStriped && stripe.countStriped);
    // The 8 loses even before groups exist, and it is added to neither group's count.
    auto eight = potEffects(shooterPot(8));
    EXPECT_TRUE(eight.lost);
    EXPECT_FALSE(eight.validPot || eight.countSolid || eight.countStriped || eight.won);
}

// In these rows each potted 8 sets `lost`, and a legal one sets `won` as well; judgeShot() settles
// the pair later, once it is known whether the shot was a foul. The called pocket matters only
// when a call is required: "8 after clearing" wins with inCalled false because neither call flag
// is set. With the all-call on, the player's own ball in another pocket is not a valid pot.
TEST(RefereeRules, PotsWithGroupsAssigned) {
    struct Case {
        const char* name;
        int ball;
        bool ownSolids;
        int solidPoted, stripedPoted;
        bool black, all, inCalled;
        bool valid, won, lost;
    } cases[] = {
        {"own ball", 4, true, 2, 0, false, false, false, true, false, false},
        {"opponent's ball", 12, true, 2, 0, false, false, false, false, false, false},
        {"8 before clearing", 8, true, 6, 0, false, false, false, false, false, true},
        {"8 after clearing", 8, true, 7, 0, false, false, false, false, true, true},
        {"8 in the called pocket", 8, false, 0, 7, true, false, true, false, true, true},
        {"8 in another pocket", 8, false, 0, 7, true, false, false, false, false, true},
        {"own ball, all-call, called pocket", 10, false, 0, 3, true, true, true, true, false, false},
        {"own ball, all-call, other pocket", 10, false, 0, 3, true, true, false, false, false, false},
        {"own ball after clearing is no pot", 5, true, 7, 0, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        PotContext p = shooterPot(c.ball);
        p.firstBallPot = c.ball != 8;  // already counted for the open table
        p.playersHaveTypes = true;
        p.ownSolids = c.ownSolids;
        p.solidPoted = c.solidPoted;
        p.stripedPoted = c.stripedPoted;
        p.callPocketBlack = c.black;
        p.callPocketAll = c.all;
        p.inCalledPocket = c.inCalled;
        auto e = potEffects(p);
        EXPECT_EQ(e.validPot, c.valid) << c.name;
        EXPECT_EQ(e.won, c.won) << c.name;
        EXPECT_EQ(e.lost, c.lost) << c.name;
    }
}

// Ball 5 belongs to the player's own group and would be a valid pot for the shooter. With
// `shooting` false the pot still goes into the counts, but it brings no valid pot, win or loss.
TEST(RefereeRules, TheWatchingDeviceOnlyCounts) {
    PotContext p;
    p.ball = 5;
    p.shooting = false;
    p.playersHaveTypes = true;
    p.ownSolids = true;
    auto e = potEffects(p);
    EXPECT_TRUE(e.countSolid && e.openTableSolid);
    EXPECT_FALSE(e.validPot || e.won || e.lost);
}

// A shot after the break that touched a ball and then a cushion but potted nothing. Judged
// unchanged it gives wasFault with Foul::None, so each case built on it has to add just what it is
// about.
ShotFacts afterBreak() {
    ShotFacts s;
    s.ballsStriked = true;
    s.firstBallTouched = true;
    s.ballTouchedBand = 2;
    return s;
}

// The order of the checks matters as much as the checks. On the break, a pot or four cushion balls
// make it valid; with three it is InvalidStrike, which even replaces a potted cue ball and sends
// the cue ball to the break spot. After the break it is the other way round: a foul already
// recorded stays, and a missing cushion contact does not overwrite it.
TEST(RefereeRules, DecisionTable) {
    struct Case {
        const char* name;
        ShotFacts shot;
        MatchEnding ending;
        bool wasFault;
        Foul foul;
        CueBallPlacement cueBall;
    };
    // Takes the facts by value, so each row changes its own copy and names only what differs from
    // its base. Rows based on ShotFacts{} are breaks, because ballsStriked is left unset there.
    auto with = [](ShotFacts s, auto change) { change(s); return s; };
    const Case cases[] = {
        {"8 legally", with(afterBreak(), [](ShotFacts& s) { s.iWon = s.iLost = true; }), MatchEnding::Won, false,
         Foul::None, CueBallPlacement::Stays},
        {"8 legally but a foul",
         with(afterBreak(), [](ShotFacts& s) { s.iWon = s.iLost = s.wasFault = true; s.foul = Foul::PotedCueBall; }),
         MatchEnding::Lost, true, Foul::PotedCueBall, CueBallPlacement::Stays},
        {"8 early", with(afterBreak(), [](ShotFacts& s) { s.iLost = true; }), MatchEnding::Lost, false, Foul::None,
         CueBallPlacement::Stays},
        {"break valid by a pot", with(ShotFacts{}, [](ShotFacts& s) { s.validPot = s.firstBallTouched = true; s.ballTouchedBand = 1; }),
         MatchEnding::None, false, Foul::None, CueBallPlacement::Stays},
        {"break valid by four cushion balls",
         with(ShotFacts{}, [](ShotFacts& s) { s.cushionBallsOnBreak = 4; s.firstBallTouched = true; s.ballTouchedBand = 6; }),
         MatchEnding::None, true, Foul::None, CueBallPlacement::Stays},
        {"break invalid with three", with(ShotFacts{}, [](ShotFacts& s) { s.cushionBallsOnBreak = 3; s.firstBallTouched = true; }),
         MatchEnding::None, true, Foul::InvalidStrike, CueBallPlacement::BreakSpot},
        {"invalid break replaces a cue-ball pot",
         with(ShotFacts{}, [](ShotFacts& s) { s.wasFault = true; s.foul = Foul::PotedCueBall; s.cushionBallsOnBreak = 2; }),
         MatchEnding::None, true, Foul::InvalidStrike, CueBallPlacement::BreakSpot},
        {"cue ball potted", with(afterBreak(), [](ShotFacts& s) { s.wasFault = true; s.foul = Foul::PotedCueBall; s.validPot = true; }),
         MatchEnding::None, true, Foul::PotedCueBall, CueBallPlacement::CentreSpot},
        {"wrong first contact", with(afterBreak(), [](ShotFacts& s) { s.wasFault = true; s.foul = Foul::FailedToHitSolid; }),
         MatchEnding::None, true, Foul::FailedToHitSolid, CueBallPlacement::Stays},
        {"no contact", with(afterBreak(), [](ShotFacts& s) { s.firstBallTouched = false; s.ballTouchedBand = 0; }),
         MatchEnding::None, true, Foul::CueBallDidntStrike, CueBallPlacement::Stays},
        {"no cushion after contact", with(afterBreak(), [](ShotFacts& s) { s.ballTouchedBand = 0; }), MatchEnding::None, true,
         Foul::NoBandContact, CueBallPlacement::Stays},
        {"an earlier message has precedence",
         with(afterBreak(), [](ShotFacts& s) { s.ballTouchedBand = 0; s.wasFault = true; s.foul = Foul::FailedToHitStriped; }),
         MatchEnding::None, true, Foul::FailedToHitStriped, CueBallPlacement::Stays},
        {"no valid pot", afterBreak(), MatchEnding::None, true, Foul::None, CueBallPlacement::Stays},
        {"valid pot continues", with(afterBreak(), [](ShotFacts& s) { s.validPot = true; }), MatchEnding::None, false,
         Foul::None, CueBallPlacement::Stays},
    };
    for (const auto& c : cases) {
        Verdict v = judgeShot(c.shot);
        EXPECT_EQ(v.ending, c.ending) << c.name;
        // Once the match has ended only the ending is compared, so the last three columns of the
        // Won and Lost rows are not checked.
        if (c.ending != MatchEnding::None) continue;
        EXPECT_EQ(v.wasFault, c.wasFault) << c.name;
        EXPECT_EQ(v.foul, c.foul) << c.name;
        EXPECT_EQ(v.cueBall, c.cueBall) << c.name;
    }
}

// ballsStriked stays unset in `brk`, which makes it a break, and a valid pot on it still leaves
// judgeGroups false.
TEST(RefereeRules, TheBreakNeverJudgesGroups) {
    ShotFacts brk;
    brk.validPot = brk.firstBallTouched = true;
    brk.ballTouchedBand = 1;
    EXPECT_FALSE(judgeShot(brk).judgeGroups);
    // The same facts give wasFault in the decision table for want of a pot. groupFault leaves that
    // reason out, so a shot that merely potted nothing does not count as a foul here.
    Verdict later = judgeShot(afterBreak());
    EXPECT_TRUE(later.judgeGroups);
    EXPECT_FALSE(later.groupFault);  // the missing pot is not a foul for the groups
}

// The last two arguments say whether a solid and a stripe were potted, and exactly one of them
// must be true for a choice. Either of the first two being true blocks it, as the last two lines
// show with a solid potted alone.
TEST(RefereeRules, GroupsFromOneGroupAloneWithoutFoul) {
    EXPECT_EQ(groupFromShot(false, false, true, false), GroupChoice::Solids);
    EXPECT_EQ(groupFromShot(false, false, false, true), GroupChoice::Stripes);
    EXPECT_EQ(groupFromShot(false, false, true, true), GroupChoice::None);
    EXPECT_EQ(groupFromShot(false, false, false, false), GroupChoice::None);
    EXPECT_EQ(groupFromShot(true, false, true, false), GroupChoice::None);
    EXPECT_EQ(groupFromShot(false, true, true, false), GroupChoice::None);
}

}  // namespace
}  // namespace pool::game
