// CueController: the referee (checkShot, checkBallsTypes) and the cue ball's way back into play.
#include "game/table/CueController.h"

#include "game/net/MatchEvents.h"
#include "game/rules/BallInHand.h"
#include "game/rules/LockZPosition.h"
#include "game/rules/PotedBallsGUIController.h"
#include "game/rules/ShotRecord.h"
#include "game/state/GameManager.h"
#include "game/table/MatchObserver.h"
#include "platform/engine/physics/Rigidbody.h"

namespace pool::game {

using namespace engine;

// Judges a finished shot, hands out the groups and puts the cue ball back on the table when the
// verdict asks for it. The verdict is taken from the shot's facts first; a decided match then ends
// with the banner and a result event, while an open one goes on to groups, cue ball placement and
// the next turn. Online the turn is started from here, but offline checkShot returns early because
// setTurnOffline, its caller, does that part.
void CueController::checkShot() {
    GameManager& gm = GameManager::Instance();
    const int cushions = gm.ballTouchedBand;
    const Verdict verdict = judgeShot(shotFacts(gm));
    if (verdict.ending != MatchEnding::None) {
        const bool won = verdict.ending == MatchEnding::Won;
        recordVerdict(gm, verdict);
        HideAllControllers();
        playGameSound(3);
        showBanner(!won);
        raiseMatchEvent(won ? MatchEvent::ShooterWon : MatchEvent::ShooterLost);
        if (observer) {
            observer->onShotJudged(cushions, gm.faultMessage);
            observer->onRest();
            observer->onBanner(won);
        }
        return;
    }
    // Must come before the turn changes below, since setOpponentTurn clears the pot flags from
    // which the group is chosen.
    if (verdict.judgeGroups) checkBallsTypes(verdict.groupFault, true, false);
    recordVerdict(gm, verdict);
    raiseMatchEvent(MatchEvent::BreakJudged, 1);
    if (verdict.cueBall == CueBallPlacement::BreakSpot) getNewWhiteBallPosition(false);
    if (verdict.cueBall == CueBallPlacement::CentreSpot) getNewWhiteBallPosition(true);
    opponentBallsStoped = true;
    if (observer) observer->onShotJudged(cushions, gm.faultMessage);
    if (gm.offlineMode) return;
    if (gm.wasFault) {
        if (!gm.faultMessage.empty()) playGameSound(2);
        setOpponentTurn();
    } else {
        startRoutine(setMyTurn(false));
    }
}

// Both devices run this. The shooter's passes wasServer and derives the group from the pots; the
// other takes setSolid from the event, but only if its own pot flags also yield a choice.
void CueController::checkBallsTypes(bool fault, bool wasServer, bool setSolid) {
    GameManager& gm = GameManager::Instance();
    const GroupChoice choice = groupFromShot(fault, gm.playersHaveTypes, gm.noTypesPotedSolid, gm.noTypesPotedStriped);
    if (choice != GroupChoice::None) {
        gm.playersHaveTypes = true;
        if (potedBallsGUI) potedBallsGUI->potedBallsVisible = true;
        const bool solids = choice == GroupChoice::Solids;
        if (gm.offlineMode) {
            assignGroupsOffline(gm, choice);
            if (potedBallsGUI) potedBallsGUI->showPotedBalls(gm.offlinePlayer1OwnSolid);
            if (observer) observer->onGroups(gm.offlinePlayerTurn, solids);
        } else if (wasServer) {
            if (potedBallsGUI) potedBallsGUI->showPotedBalls(solids);
            gm.ownSolids = solids;
            // The value sent is the receiver's group. If the shooter takes solids, false is sent;
            // the receiver stores ownSolids = false and reports !false, solids, for the shooter,
            // so both observers hear the same.
            raiseMatchEvent(MatchEvent::GroupsAssigned, !solids);
            if (observer) observer->onGroups(shooterNumber(), solids);
        } else {
            if (potedBallsGUI) potedBallsGUI->showPotedBalls(setSolid);
            gm.ownSolids = setSolid;
            if (observer) observer->onGroups(3 - localPlayer, !setSolid);
        }
    }
    // Cleared even when no group was chosen, so pots of this shot cannot decide a later one.
    gm.noTypesPotedSolid = false;
    gm.noTypesPotedStriped = false;
}

void CueController::getNewWhiteBallPosition(bool center) {
    GameManager& gm = GameManager::Instance();
    GameObject* white = gm.whiteBall;
    if (!white) return;
    auto* body = white->getComponent<Rigidbody>();
    if (body) {
        // Without this the ball would roll on from its new spot with the speed and spin of the old
        // shot.
        body->setVelocity({});
        body->setAngularVelocity({});
        body->setConstraints(RigidbodyConstraints::FreezePositionZ);
        body->setMaxAngularVelocity(150);
    }
    std::vector<Vector3> others;
    // Starts at index 1, so entry 0 does not count as an obstacle in the search for a clear spot.
    for (std::size_t i = 1; i < gm.balls.size(); ++i)
        if (gm.balls[i]) others.push_back(gm.balls[i]->transform().position());
    const Vector3 p = findClearSpot(center ? kCentreSpot : kBreakSpot, others);
    white->transform().setPosition(p);
    // Off the struck layer, checkFirstCollision no longer acts on the ball with the start point of
    // the previous shot.
    white->setLayer(kBallLayer);
    auto* ball = white->getComponent<LockZPosition>();
    if (ball) ball->ballActive = true;
    white->setActive(true);
    if (ballHand) ballHand->transform().setPosition({p.x, p.y, ballHand->transform().position().z});
    white->transform().setPosition(p);
    if (body) body->setRotation(Quaternion::identity());
    // Delayed calls still pending from before would otherwise act on a ball that is back in play.
    if (ball) ball->cancelInvoke();
}

}  // namespace pool::game
