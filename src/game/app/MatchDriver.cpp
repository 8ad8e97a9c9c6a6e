/*
 * Plays a match through the cue's own controls, as a small state machine moved on once a frame by
 * update(): wait for the turn, act out the shot, wait for the balls to rest, and again. The shots
 * come from shots_, the performer turns each into pointer steps, and the cue calls back as
 * observer with what happened, which goes to the report. An error, a banner, an opponent leaving
 * or the end of the shots finishes the run, and update() then does nothing.
 */
#include "game/app/MatchDriver.h"

#include "game/rules/LockZPosition.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"

#include <utility>

namespace pool::game {

using namespace engine;

void MatchDriver::start() {
    if (GameObject* white = find("WhiteBall")) cue_ = white->getComponent<CueController>();
    if (!cue_) {
        report_->error("the match scene has no cue controller");
        finish();
        return;
    }
    cue_->observer = this;
    performer_.emplace(*this, *cue_);
    performer_->aimSweepFrames = aimSweepFrames;
    performer_->onError = [this](const std::string& problem) {
        report_->error(problem);
        finish();
    };
    // An online match that has not begun reports its rack and first turn when it does.
    if (!cue_->matchBegun()) return;
    // This online match began before the observer was attached above, so its beginning is reported
    // here.
    if (!GameManager::Instance().offlineMode) onMatchBegun();
    report_->turn(cue_->shooterNumber(), GameManager::Instance().hasCueInHand);
}

// With onlyPlayer 0 the driver plays every turn; otherwise it sits out the turns of the other
// player.
bool MatchDriver::myTurn() const {
    return onlyPlayer == 0 || GameManager::Instance().offlinePlayerTurn == onlyPlayer;
}

// The turn start asked for a pocket (online): the buttons are up and the controls wait for the call.
bool MatchDriver::pocketCallAsked() const {
    if (GameManager::Instance().calledPocket || !cue_->isServer) return false;
    for (GameObject* button : cue_->callPocketsButtons)
        if (button && button->activeSelf()) return true;
    return false;
}

// The shot is planned now and its pocket called; the rest of it follows once the controls show.
void MatchDriver::answerPocketCall() {
    // Planning must come before the press, since the plan names the pocket; a plan without one
    // presses pocket 1. The shot is kept for the turn itself, with its pocket cleared so that it
    // is not called a second time.
    pendingShot_ = shots_();
    const int pocket = pendingShot_ && pendingShot_->callPocket ? *pendingShot_->callPocket : 1;
    if (pendingShot_) pendingShot_->callPocket.reset();
    performer_->pressPocketButton(pocket);
    callAnsweredAt_ = time().time();
}

void MatchDriver::update() {
    if (finished_) return;
    const GameManager& gm = GameManager::Instance();
    switch (phase_) {
        case Phase::WaitTurn: {
            if (performer_->step()) return;  // a pocket being called
            // The one-second gap gives the last press time to count; without it, a frame in which
            // the call is still open could plan another shot and replace the kept one.
            if (pocketCallAsked() && time().time() - callAnsweredAt_ > 1.0f) return answerPocketCall();
            if (!myTurn() || !ShotPerformer::readyToShoot(*cue_)) return;
            std::optional<ScenarioShot> shot = pendingShot_ ? std::exchange(pendingShot_, std::nullopt) : shots_();
            if (!shot) {
                finish();
                return;
            }
            performer_->perform(*shot);
            ++shotsPlayed_;
            phase_ = Phase::Acting;
            return;
        }
        case Phase::Acting:
            // One step a frame, so that each pointer event arrives in a frame of its own.
            if (performer_->step()) return;
            // A step can report an error and finish the run; going on would overwrite Done with
            // InMotion.
            if (finished_) return;
            phase_ = Phase::InMotion;
            shotStartedAt_ = time().time();
            return;
        case Phase::InMotion:
            if (gm.iWon || gm.iLost) return;  // the banner's line ends the run
            // Counted from the end of the acting, so a long aim does not use up the shot's time.
            if (time().time() - shotStartedAt_ > secondsPerShot) {
                report_->error("a shot did not come to rest in time");
                finish();
                return;
            }
            // All three must be clear before the next turn is awaited, or a shot could be planned
            // while the last one is still being settled.
            if (!cue_->shouldShot && !cue_->ballsInMovement && !cue_->dataSent) phase_ = Phase::WaitTurn;
            return;
        case Phase::Done: return;
    }
}

void MatchDriver::onStrike(int steps, float angleDegrees, Vector3 spin) {
    report_->strike(cue_->shooterNumber(), steps, angleDegrees, spin);
}

void MatchDriver::onShotJudged(int cushionContacts, const std::string& foul) {
    report_->cushions(cushionContacts);
    if (!foul.empty()) report_->foul(foul);
}

void MatchDriver::onBanner(bool shooterWon) {
    const int shooter = cue_->shooterNumber();
    // The players are 1 and 2, so 3 minus one gives the other: if shooter 2 loses, the winner is 3
    // - 2 = 1.
    winner_ = shooterWon ? shooter : 3 - shooter;
    report_->banner(winner_);
    finish();
}

void MatchDriver::onOpponentLeft() {
    // The winner is the one who stayed, whoever was shooting.
    winner_ = cue_->localPlayer;
    report_->banner(winner_);
    finish();
}

void MatchDriver::onRest() { report_->rest(ballsNow()); }

void MatchDriver::finish() {
    if (finished_) return;
    finished_ = true;
    phase_ = Phase::Done;
}

void MatchDriver::reportBalls() { report_->balls(ballsNow()); }

std::vector<ReportedBall> MatchDriver::ballsNow() const {
    std::vector<ReportedBall> balls;
    const auto& all = GameManager::Instance().balls;
    for (std::size_t i = 0; i < all.size(); ++i) {
        GameObject* ball = all[i];
        if (!ball) continue;
        auto* sensor = ball->getComponent<LockZPosition>();
        // A ball still active counts as potted once its sensor is off; without a sensor, only
        // being inactive counts. The index is the ball's place in the list, so empty slots do not
        // shift the numbers.
        const bool potted = !ball->activeSelf() || (sensor && !sensor->ballActive);
        balls.push_back({static_cast<int>(i), potted, ball->transform().position()});
    }
    return balls;
}

}  // namespace pool::game
