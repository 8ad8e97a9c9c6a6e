/*
 * Plays shots on paper against a plain GameManagerData: first contact, cushion contacts and pots
 * are recorded in the order they happen, then judgeShot reads the facts from that state and
 * recordVerdict writes the outcome back. The state is the only link between the calls, so each
 * case sets groups, counts and the break flag by hand before the first one. Further cases cover
 * handing the turn over offline and the mapping between fouls and their texts.
 */
#include "game/rules/ShotRecord.h"

#include "game/rules/FoulTexts.h"
#include "game/state/StaticStrings.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

// A fresh game state per test: the process-wide instance is left alone.
struct ShotRecordTest : ::testing::Test {
    GameManagerData gm;
    // The context is taken from gm at the moment of the call, so each pot sees the effects of the
    // pots before it and their order matters.
    void pot(int ball, const std::string& pocket = "Pot1", bool shooting = true) {
        recordPot(gm, potEffects(potContext(gm, ball, shooting, false, pocket)));
    }
};

TEST_F(ShotRecordTest, WrongFirstContactThenCueBallPotEndsAsCueBallPotted) {
    gm.ballsStriked = gm.playersHaveTypes = gm.ownSolids = true;
    EXPECT_TRUE(recordFirstContact(gm, 12));
    EXPECT_FALSE(recordFirstContact(gm, 3));  // only the first contact counts
    EXPECT_EQ(gm.faultMessage, StaticStrings::failedToHitSolid);
    // The wrong contact with striped ball 12 has already left its text; the cue ball pot has to
    // replace it in the final verdict.
    recordCueBallPot(gm);
    pot(4);
    recordVerdict(gm, judgeShot(shotFacts(gm)));
    EXPECT_TRUE(gm.wasFault);
    EXPECT_EQ(gm.faultMessage, StaticStrings::potedCueBall);
    EXPECT_EQ(judgeShot(shotFacts(gm)).cueBall, CueBallPlacement::CentreSpot);
}

TEST_F(ShotRecordTest, BreakCushionBallsAreCountedOnce) {
    // Cushion contacts are counted only after a first ball was hit, so this has to come before the
    // loop.
    recordFirstContact(gm, 1);
    for (const char* tag : {"Ball1", "Ball2", "Ball1", "Ball3"}) recordCushionContact(gm, tag, false);
    recordCushionContact(gm, "WhiteBall", true);
    EXPECT_EQ(gm.ballTouchBeforeStrike.size(), 3u);
    // Four object ball contacts, Ball1's second one included, plus the cue ball's make 5, while
    // the list holds just the three different object balls.
    EXPECT_EQ(gm.ballTouchedBand, 5);
    Verdict v = judgeShot(shotFacts(gm));
    EXPECT_TRUE(v.invalidBreak);
    recordVerdict(gm, v);
    EXPECT_EQ(gm.faultMessage, StaticStrings::invalidStrike);
    EXPECT_TRUE(gm.ballsStriked);
    EXPECT_TRUE(gm.ballTouchBeforeStrike.empty());
}

TEST_F(ShotRecordTest, LastOwnBallThenTheEightWins) {
    gm.ballsStriked = gm.playersHaveTypes = true;
    gm.ownSolids = false;
    gm.stripedPoted = 6;
    recordFirstContact(gm, 15);
    pot(15);
    pot(8, "Pot2");
    EXPECT_TRUE(gm.iWon);
    // Both flags stand after this shot and the ending is still Won, so iLost alone must not be
    // read as a lost match.
    EXPECT_TRUE(gm.iLost);
    EXPECT_EQ(judgeShot(shotFacts(gm)).ending, MatchEnding::Won);
}

TEST_F(ShotRecordTest, EightBeforeTheLastOwnBallLoses) {
    gm.ballsStriked = gm.playersHaveTypes = true;
    gm.ownSolids = false;
    gm.stripedPoted = 6;
    recordFirstContact(gm, 8);  // allowed? no: the group is not cleared yet
    pot(8);
    // The seventh stripe falls too late: the 8 went down with six potted, and completing the group
    // afterwards does not repair that.
    pot(15);
    EXPECT_FALSE(gm.iWon);
    EXPECT_EQ(judgeShot(shotFacts(gm)).ending, MatchEnding::Lost);
}

TEST_F(ShotRecordTest, CalledPocketDecidesTheEight) {
    for (int called : {2, 5}) {
        GameManagerData fresh;
        // Both rounds share the fixture's gm, so it is reset to keep the first round's pot out of
        // the second.
        gm = fresh;
        gm.ballsStriked = gm.playersHaveTypes = gm.ownSolids = true;
        gm.solidPoted = 7;
        gm.callPocketBlack = true;
        gm.calledPocketID = called;
        recordFirstContact(gm, 8);
        pot(8, "Pot2");
        EXPECT_EQ(judgeShot(shotFacts(gm)).ending, called == 2 ? MatchEnding::Won : MatchEnding::Lost) << called;
    }
}

TEST_F(ShotRecordTest, WinWithAFoulIsALossAndClearsTheWin) {
    gm.ballsStriked = gm.playersHaveTypes = gm.ownSolids = true;
    gm.solidPoted = 7;
    recordFirstContact(gm, 8);
    pot(8);
    recordCueBallPot(gm);
    Verdict v = judgeShot(shotFacts(gm));
    EXPECT_EQ(v.ending, MatchEnding::Lost);
    recordVerdict(gm, v);
    EXPECT_FALSE(gm.iWon);
}

TEST_F(ShotRecordTest, OfflineGroupsFollowThePlayerOnTurn) {
    gm.offlinePlayerTurn = 2;
    // Player 2 takes solids, which leaves player 1 with stripes. ownSolids describes whoever is on
    // turn, so it flips with each pass while the assignment itself stays.
    assignGroupsOffline(gm, GroupChoice::Solids);
    EXPECT_FALSE(gm.offlinePlayer1OwnSolid);
    EXPECT_TRUE(gm.ownSolids);
    passTurnOffline(gm);
    EXPECT_EQ(gm.offlinePlayerTurn, 1);
    EXPECT_FALSE(gm.ownSolids);
    passTurnOffline(gm);
    EXPECT_EQ(gm.offlinePlayerTurn, 2);
    EXPECT_TRUE(gm.ownSolids);
}

TEST_F(ShotRecordTest, FoulTextsRoundTrip) {
    for (Foul f : {Foul::PotedCueBall, Foul::FailedToHitSolid, Foul::FailedToHitStriped, Foul::FailedToHit8Ball,
                   Foul::CueBallDidntStrike, Foul::NoBandContact, Foul::InvalidStrike}) {
        EXPECT_FALSE(foulText(f).empty());
        EXPECT_EQ(foulFromText(foulText(f)), f);
    }
    EXPECT_EQ(foulText(Foul::None), "");
    EXPECT_EQ(foulFromText("ran out of time"), Foul::None);
}

}  // namespace
}  // namespace pool::game
