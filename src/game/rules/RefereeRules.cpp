/*
 * Judges contacts, pots and whole shots from plain values, without touching the game state.
 * potEffects() handles one ball as it drops and returns flags for the caller to record;
 * judgeShot() turns the collected facts of a shot into one verdict, and groupFromShot() picks the
 * group it assigns.
 */
#include "game/rules/RefereeRules.h"

namespace pool::game {

// Both comparisons mean all seven balls of the group.
bool groupCleared(bool ownSolids, int solidPoted, int stripedPoted) {
    return ownSolids ? solidPoted > 6 : stripedPoted >= 7;
}

Foul firstContactFoul(int firstBall, bool playersHaveTypes, bool ownSolids, int solidPoted, int stripedPoted) {
    if (!playersHaveTypes) return Foul::None;
    if (groupCleared(ownSolids, solidPoted, stripedPoted)) {
        return firstBall == 8 ? Foul::None : Foul::FailedToHit8Ball;
    }
    // Ball 8 belongs to neither group, so touching it first is a foul for both until the group is
    // cleared.
    if (ownSolids) return firstBall >= 8 ? Foul::FailedToHitSolid : Foul::None;
    return firstBall <= 8 ? Foul::FailedToHitStriped : Foul::None;
}

namespace {

bool inShootersGroup(int ball, bool ownSolids) {
    return ownSolids ? (ball >= 1 && ball <= 7) : (ball >= 9 && ball <= 15);
}

void judgePotForShooter(const PotContext& pot, PotEffects& e) {
    if (!pot.playersHaveTypes) {
        if (pot.ball == 8) {
            e.lost = true;
        } else {
            e.validPot = true;
        }
        return;
    }
    if (groupCleared(pot.ownSolids, pot.solidPoted, pot.stripedPoted)) {
        if (pot.ball == 8) {
            if (!pot.callPocketBlack || pot.inCalledPocket) {
                e.won = true;
            } else {
                e.lost = true;
            }
        }
        // With the group cleared, any ball but the 8 leaves validPot false.
        return;
    }
    if (pot.ball == 8) {
        e.lost = true;
    } else if (inShootersGroup(pot.ball, pot.ownSolids)) {
        e.validPot = !pot.callPocketAll || pot.inCalledPocket;
    }
}

}  // namespace

PotEffects potEffects(const PotContext& pot) {
    PotEffects e;
    if (!pot.firstBallPot) {
        if (pot.ball == 8) {
            e.lost = true;
        } else {
            e.setFirstBallPot = true;
            (pot.ball > 7 ? e.openTableStriped : e.openTableSolid) = true;
        }
    }
    // Winning and valid pots are judged only on the shooting device, while the counts below are
    // set on every one. Ball 8 enters neither count.
    if (pot.shooting) judgePotForShooter(pot, e);
    e.countSolid = pot.ball < 8;
    e.countStriped = pot.ball > 8;
    return e;
}

Verdict judgeShot(const ShotFacts& shot) {
    Verdict v;
    v.wasFault = shot.wasFault;
    v.foul = shot.foul;
    // Checked before iLost, so a win takes precedence if both are set; a fault in the same shot
    // turns it into a loss.
    if (shot.iWon) {
        v.ending = shot.wasFault ? MatchEnding::Lost : MatchEnding::Won;
        return v;
    }
    if (shot.iLost) {
        v.ending = MatchEnding::Lost;
        return v;
    }
    // A break without a valid pot needs at least four cushion balls: 3 is invalid, 4 passes.
    if (!shot.ballsStriked && !shot.validPot && shot.cushionBallsOnBreak <= 3) {
        v.invalidBreak = true;
        v.wasFault = true;
        v.foul = Foul::InvalidStrike;
        v.cueBall = CueBallPlacement::BreakSpot;
        return v;
    }
    v.judgeGroups = shot.ballsStriked;
    // Taken before the checks below widen wasFault, so a mere miss does not count as a group
    // fault.
    v.groupFault = shot.wasFault;
    if (!shot.firstBallTouched) {
        v.wasFault = true;
        if (v.foul == Foul::None) v.foul = Foul::CueBallDidntStrike;
    }
    if (shot.firstBallTouched && shot.ballTouchedBand == 0) {
        v.wasFault = true;
        if (v.foul == Foul::None) v.foul = Foul::NoBandContact;
    }
    // A shot without a valid pot sets wasFault too, with `foul` possibly still None.
    if (!shot.validPot) v.wasFault = true;
    if (v.wasFault && v.foul == Foul::PotedCueBall) v.cueBall = CueBallPlacement::CentreSpot;
    return v;
}

GroupChoice groupFromShot(bool fault, bool playersHaveTypes, bool pottedSolid, bool pottedStriped) {
    // Equal flags mean that neither group or both were potted, which decides nothing.
    if (fault || playersHaveTypes || pottedSolid == pottedStriped) return GroupChoice::None;
    return pottedSolid ? GroupChoice::Solids : GroupChoice::Stripes;
}

}  // namespace pool::game
