#pragma once
// The shot record of the game state as the referee's rules change it: contacts and pots during a
// shot, the verdict when the balls rest, the groups, and the reset and hand-over of a turn.
// The components call these and do the showing (banner, messages, cue ball, tray) themselves.

#include "game/rules/RefereeRules.h"
#include "game/state/GameManager.h"

#include <string>

namespace pool::game {

/// Contact of the shooter's cue ball with object ball n: the first one sets the record and may foul.
/// Returns true when it was the first contact of the shot.
bool recordFirstContact(GameManagerData& gm, int ballNumber);

/// A cushion contact by any ball: counted after the first contact; on the break the ball's tag is
/// remembered once.
void recordCushionContact(GameManagerData& gm, const std::string& ballTag, bool isCueBall);

/// The pot context of object ball n in the pocket tagged `pocketTag`.
PotContext potContext(const GameManagerData& gm, int ballNumber, bool shooting, bool firstBallPot,
                      const std::string& pocketTag);

/// Applies a pot's effects to the record (the pocket count included).
void recordPot(GameManagerData& gm, const PotEffects& effects);

/// The cue ball went into a pocket.
void recordCueBallPot(GameManagerData& gm);

/// The facts the referee judges, from the record.
ShotFacts shotFacts(const GameManagerData& gm);

/// Writes the verdict's fault, message and break state into the record.
void recordVerdict(GameManagerData& gm, const Verdict& verdict);

/// Offline group assignment: the player on turn takes the group; returns it (None if unchanged).
GroupChoice assignGroupsOffline(GameManagerData& gm, GroupChoice choice);

/// Offline turn pass: the other player is on turn and `ownSolids` follows him.
void passTurnOffline(GameManagerData& gm);

/// The per-shot fields at the start of a turn.
void resetShotRecord(GameManagerData& gm);

}  // namespace pool::game
