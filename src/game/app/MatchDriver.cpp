#include "game/app/MatchDriver.h"

#include "game/app/ShotPlanner.h"
#include "game/rules/LockZPosition.h"
#include "game/rules/RefereeRules.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/state/GameManager.h"
#include "game/table/AimMath.h"
#include "game/table/CueController.h"
#include "game/table/ShotPowerScript.h"
#include "game/table/SpinController.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"

#include <utility>

namespace pool::game {

using namespace engine;

namespace {

constexpr int kDragSteps = 5;
constexpr float kPullMargin = 0.0005f;  // of the slider's travel: a pull of 0.5 gives 25 steps
constexpr float kSpinPressOffset = 1.0f;  // press the big picture beside its marker

GameObject* objectNamed(const Component& c, const char* name) { return c.scene().findIncludingInactive(name); }

}  // namespace

void MatchDriver::start() {
    if (GameObject* white = find("WhiteBall")) cue_ = white->getComponent<CueController>();
    if (!cue_) {
        report_->error("the match scene has no cue controller");
        finish();
        return;
    }
    cue_->observer = this;
    const GameManager& gm = GameManager::Instance();
    player_ = cue_->shooterNumber();
    report_->turn(player_, gm.hasCueInHand);
}

Vector3 MatchDriver::toScreen(Vector3 world) const {
    Camera* camera = Camera::main(engine());
    return camera ? camera->worldToScreenPoint(world) : world;
}

bool MatchDriver::readyToShoot() const {
    const GameManager& gm = GameManager::Instance();
    if (!cue_->isServer || cue_->ballsInMovement || cue_->shotMyTurnDone || cue_->shouldShot) return false;
    if (!cue_->canShowControllers || !gm.calledPocket || gm.stopTimer || gm.iWon || gm.iLost) return false;
    if (!cue_->cue || !cue_->cue->activeInHierarchy()) return false;
    GameObject* slider = cue_->ShotPowerInd;
    return slider && slider->transform().localScale().x > 0.999f && cue_->isInvoking() == false;
}

// The turn start asked for a pocket (online): the buttons are up and the controls wait for the call.
bool MatchDriver::pocketCallAsked() const {
    if (GameManager::Instance().calledPocket || !cue_->isServer) return false;
    for (GameObject* button : cue_->callPocketsButtons)
        if (button && button->activeSelf()) return true;
    return false;
}

// The shot is planned now, and its pocket pressed; the rest of it follows once the controls show.
void MatchDriver::answerPocketCall() {
    pendingShot_ = shots_();
    int pocket = pendingShot_ && pendingShot_->callPocket ? *pendingShot_->callPocket : 1;
    if (pendingShot_) pendingShot_->callPocket.reset();
    GameObject* button = cue_->callPocketsButtons[pocket - 1];
    if (button) queuePress(button->transform().position());
    callAnsweredAt_ = time().time();
}

void MatchDriver::update() {
    if (finished_) return;
    const GameManager& gm = GameManager::Instance();
    switch (phase_) {
        case Phase::WaitTurn: {
            if (pocketCallAsked() && time().time() - callAnsweredAt_ > 1.0f) return answerPocketCall();
            if (!readyToShoot()) return;
            std::optional<ScenarioShot> shot = pendingShot_ ? std::exchange(pendingShot_, std::nullopt) : shots_();
            if (!shot) {
                finish();
                return;
            }
            planActions(*shot);
            phase_ = Phase::Acting;
            return;
        }
        case Phase::Acting:
            if (!actions_.empty()) {
                // One action a frame, so that each pointer event arrives in a frame of its own.
                auto action = std::move(actions_.front());
                actions_.pop_front();
                if (!action()) actions_.push_front(std::move(action));
                return;
            }
            phase_ = Phase::InMotion;
            shotStartedAt_ = time().time();
            return;
        case Phase::InMotion:
            if (gm.iWon || gm.iLost) return;  // the banner's line ends the run
            if (time().time() - shotStartedAt_ > secondsPerShot) {
                report_->error("a shot did not come to rest in time");
                finish();
                return;
            }
            if (!cue_->shouldShot && !cue_->ballsInMovement && !cue_->dataSent) phase_ = Phase::WaitTurn;
            return;
        case Phase::Done: return;
    }
}

void MatchDriver::planActions(const ScenarioShot& shot) {
    const GameManager& gm = GameManager::Instance();
    if (shot.placeCueBall && gm.hasCueInHand) {
        Vector3 to = *shot.placeCueBall;
        queueCall([this, to] { queueDrag(cue_->transform().position(), to, kDragSteps); });
        queueWait(2);
    }
    if (shot.callPocket) queuePocketCall(*shot.callPocket);
    if (shot.spin.x != 0 || shot.spin.y != 0) queueSpin(shot.spin);
    queueCall([this, shot] {
        const Vector3 ball = cue_->transform().position();
        const float angle = shot.angle ? *shot.angle : directionDegrees(ball, *shot.aimAt);
        cue_->cue->transform().setPosition({ball.x, ball.y, cue_->cue->transform().position().z});
        cue_->cue->transform().setRotation(Quaternion::fromEulerZ(angle));
        // Online the other device turns its cue with this one, as a drag would have it do.
        if (!GameManager::Instance().offlineMode) cue_->sendCueRotation();
        cue_->drawTargetLines();
    });
    queueWait(1);
    queuePull(shot.power);
    ++shotsPlayed_;
}

// Actions run one after the other, each in its own frame; one that returns false runs again next frame.
void MatchDriver::queueCall(std::function<void()> call) {
    actions_.push_back([call = std::move(call)] {
        call();
        return true;
    });
}

void MatchDriver::queueWait(int frames) {
    auto left = std::make_shared<int>(frames);
    actions_.push_back([left] { return --*left < 0; });
}

void MatchDriver::queuePress(Vector3 world) {
    auto* input = engine().system<InputSystem>();
    if (!input) return;
    input->queue(InputEvent::pointerDown(toScreen(world)));
    input->queue(InputEvent::pointerUp(toScreen(world)));
}

// Put in front: a drag decided by an action runs before the actions queued after that one.
void MatchDriver::queueDrag(Vector3 from, Vector3 to, int steps) {
    auto* input = engine().system<InputSystem>();
    if (!input) return;
    std::vector<std::function<bool()>> drag;
    drag.push_back([input, this, from] {
        input->queue(InputEvent::pointerDown(toScreen(from)));
        return true;
    });
    for (int i = 1; i <= steps; ++i) {
        Vector3 at = Vector3::lerp(from, to, static_cast<float>(i) / steps);
        drag.push_back([input, this, at] {
            input->queue(InputEvent::pointerMove(toScreen(at)));
            return true;
        });
    }
    drag.push_back([input, this, to] {
        input->queue(InputEvent::pointerUp(toScreen(to)));
        return true;
    });
    actions_.insert(actions_.begin(), drag.begin(), drag.end());
}

void MatchDriver::queuePocketCall(int pocket) {
    queueCall([this, pocket] {
        cue_->callPocket();
        const auto& buttons = cue_->callPocketsButtons;
        GameObject* button = pocket - 1 < static_cast<int>(buttons.size()) ? buttons[pocket - 1] : nullptr;
        if (button) {
            queuePress(button->transform().position());
            return;
        }
        // Without the match screen's buttons the call is made straight into the game state.
        log::warn("no pocket button {} in the scene; calling the pocket directly", pocket);
        GameManager::Instance().calledPocketID = pocket;
        GameManager::Instance().calledPocket = true;
    });
    queueWait(3);
}

void MatchDriver::queueSpin(Vector3 spin) {
    queueCall([this] {
        if (GameObject* icon = objectNamed(*this, "cueSpinSmall")) queuePress(icon->transform().position());
    });
    queueWait(30);  // the selector opens
    queueCall([this, spin] {
        GameObject* big = objectNamed(*this, "cueSpinBallBig");
        if (!big) return;
        const Vector3 centre = big->transform().position();
        queueDrag(centre + Vector3{kSpinPressOffset, -kSpinPressOffset, 0}, centre + Vector3{spin.x, spin.y, 0}, 3);
    });
    queueWait(30);  // and closes
}

void MatchDriver::queuePull(float power) {
    queueCall([this, power] {
        ShotPowerScript* slider = cue_->ShotPowerIndicator;
        if (!slider || !slider->cue || !slider->posEnd) {
            report_->error("the match scene has no power slider");
            finish();
            return;
        }
        const Vector3 handle = slider->cue->transform().position();
        const float travel = handle.y - slider->posEnd->transform().position().y;
        const float pull = (power + kPullMargin) * travel;  // past the end the handle stops there
        queueDrag(handle, handle - Vector3{0, pull, 0}, kDragSteps);
    });
    queueWait(2);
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
    winner_ = shooterWon ? shooter : 3 - shooter;
    report_->banner(winner_);
    finish();
}

void MatchDriver::onOpponentLeft() {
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
        const bool potted = !ball->activeSelf() || (sensor && !sensor->ballActive);
        balls.push_back({static_cast<int>(i), potted, ball->transform().position()});
    }
    return balls;
}

// Online, a cue ball in hand after the break is put on a free spot of the table before the shot,
// so the other device sees the ball placed by hand.
static std::optional<Vector3> placementInHand(const std::vector<PlannerBall>& balls) {
    const GameManager& gm = GameManager::Instance();
    if (gm.offlineMode || !gm.hasCueInHand || !gm.ballsStriked) return std::nullopt;
    constexpr Vector3 kSpots[] = {{-2.0f, -0.69f, 0}, {2.0f, -0.69f, 0}, {0, 0.6f, 0}, {0, -1.9f, 0}, {-3.6f, 0.6f, 0},
                                  {3.6f, -1.9f, 0}};
    for (Vector3 spot : kSpots) {
        bool clear = true;
        for (const PlannerBall& b : balls) clear = clear && Vector3::distance({b.position.x, b.position.y, 0}, spot) > 0.5f;
        if (clear) return Vector3{spot.x, spot.y, layout::kBallDepth};
    }
    return std::nullopt;
}

std::optional<ScenarioShot> planDemoShot(int shotIndex) {
    const GameManager& gm = GameManager::Instance();
    if (gm.balls.empty() || !gm.balls[0]) return std::nullopt;
    const bool cleared = gm.playersHaveTypes && groupCleared(gm.ownSolids, gm.solidPoted, gm.stripedPoted);
    std::vector<PlannerBall> balls;
    for (std::size_t n = 1; n < gm.balls.size(); ++n) {
        GameObject* ball = gm.balls[n];
        auto* sensor = ball ? ball->getComponent<LockZPosition>() : nullptr;
        if (!ball || !ball->activeSelf() || !sensor || !sensor->ballActive) continue;
        const int number = static_cast<int>(n);
        bool legal = number != 8;
        if (gm.playersHaveTypes) legal = cleared ? number == 8 : firstBallAllowed(number, gm.ownSolids) && number != 8;
        if (!gm.playersHaveTypes && number == 8) legal = false;
        balls.push_back({number, ball->transform().position(), legal});
    }
    TableGeometry table;
    table.pockets = layout::kPockets;
    table.ballDiameter = layout::kBallDiameter;
    Vector3 from = gm.balls[0]->transform().position();
    const std::optional<Vector3> placed = placementInHand(balls);
    if (placed) from = *placed;
    PlannedShot planned = planShot(from, balls, table);
    ScenarioShot shot;
    shot.placeCueBall = placed;
    shot.angle = planned.angleDegrees;
    shot.power = gm.ballsStriked ? planned.power : 1.0f;  // break hard
    if (shotIndex % 4 == 3) shot.spin = {0, -0.6f, 0};    // now and then a little draw
    if (planned.pocket > 0 && (gm.callPocketAll || (gm.callPocketBlack && cleared))) shot.callPocket = planned.pocket;
    return shot;
}

}  // namespace pool::game
