#pragma once
// The rules of 8-ball as decisions on the shot record, apart from any scene: what a pot means,
// which first contact is a foul, and the verdict on a finished shot. The components of the match
// feed them from the game state and apply what they decide.

#include <string>

namespace pool::game {

/// The fouls a shot can end with; None when there is no foul text.
enum class Foul {
    None,
    PotedCueBall,        // "You poted cue ball"
    FailedToHitSolid,    // "You failed to hit solid ball"
    FailedToHitStriped,  // "You failed to hit striped ball"
    FailedToHit8Ball,    // "You failed to hit 8 ball"
    CueBallDidntStrike,  // "Cue ball didn't strike another ball"
    NoBandContact,       // "No balls hit the ray after first contact"
    InvalidStrike,       // "Invalid Strike"
};

/// A player's group is cleared when all seven of its balls are down.
bool groupCleared(bool ownSolids, int solidPoted, int stripedPoted);

/// The foul of a first contact with ball n, or None; only judged once the groups are assigned.
Foul firstContactFoul(int firstBall, bool playersHaveTypes, bool ownSolids, int solidPoted, int stripedPoted);

/// What the game state knows when an object ball drops.
struct PotContext {
    int ball = 0;                  // 1..15
    bool shooting = false;         // this device's player took the shot (isServer)
    bool firstBallPot = false;     // this ball was already counted for the open table
    bool playersHaveTypes = false;
    bool ownSolids = false;
    int solidPoted = 0;
    int stripedPoted = 0;
    bool callPocketBlack = false;
    bool callPocketAll = false;
    bool inCalledPocket = false;   // the pocket's tag is "Pot" + calledPocketID
};

/// What the pot changes in the shot record.
struct PotEffects {
    bool setFirstBallPot = false;
    bool openTableSolid = false;   // noTypesPotedSolid
    bool openTableStriped = false; // noTypesPotedStriped
    bool validPot = false;
    bool won = false;
    bool lost = false;
    bool countSolid = false;
    bool countStriped = false;
};

PotEffects potEffects(const PotContext& pot);

/// The shot record when every ball has stopped.
struct ShotFacts {
    bool iWon = false;
    bool iLost = false;
    bool wasFault = false;
    Foul foul = Foul::None;        // set during the shot by the contacts and pockets
    bool ballsStriked = false;     // the break was already judged before this shot
    bool validPot = false;
    bool firstBallTouched = false;
    int ballTouchedBand = 0;
    int cushionBallsOnBreak = 0;   // distinct object balls that touched a cushion
};

enum class MatchEnding { None, Won, Lost };
enum class CueBallPlacement { Stays, CentreSpot, BreakSpot };

/// The referee's decision on one shot.
struct Verdict {
    MatchEnding ending = MatchEnding::None;
    bool invalidBreak = false;
    bool judgeGroups = false;      // not the break: the groups may be assigned by this shot
    bool groupFault = false;       // the fault flag the group decision sees
    bool wasFault = false;         // the turn passes
    Foul foul = Foul::None;
    CueBallPlacement cueBall = CueBallPlacement::Stays;
};

Verdict judgeShot(const ShotFacts& shot);

enum class GroupChoice { None, Solids, Stripes };

/// The group this shot gives the shooter: only a shot without foul that pots one group alone.
GroupChoice groupFromShot(bool fault, bool playersHaveTypes, bool pottedSolid, bool pottedStriped);

}  // namespace pool::game
