#include "game/ai/ShotPerformer.h"

#include "game/ai/ShotPlanner.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "game/table/ShotPowerScript.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Camera.h"

#include <cmath>
#include <memory>
#include <vector>

namespace pool::game {

using namespace engine;

namespace {

constexpr int kDragSteps = 5;
constexpr float kPullMargin = 0.0005f;    // of the slider's travel: a pull of 0.5 gives 25 steps
constexpr float kSpinPressOffset = 1.0f;  // press the big picture beside its marker
constexpr float kSweepRadius = 1.0f;      // the finger turns the cue from this far off the cue ball
constexpr float kSweepHalfAngle = 0.5f;   // radians either side of the way to the table's middle

}  // namespace

bool ShotPerformer::readyToShoot(const CueController& cue) {
    const GameManager& gm = GameManager::Instance();
    if (!cue.isServer || cue.ballsInMovement || cue.shotMyTurnDone || cue.shouldShot) return false;
    if (!cue.canShowControllers || !gm.calledPocket || gm.stopTimer || gm.iWon || gm.iLost) return false;
    if (!cue.cue || !cue.cue->activeInHierarchy()) return false;
    GameObject* slider = cue.ShotPowerInd;
    return slider && slider->transform().localScale().x > 0.999f && cue.isInvoking() == false;
}

Vector3 ShotPerformer::toScreen(Vector3 world) const {
    Camera* camera = Camera::main(owner_->engine());
    return camera ? camera->worldToScreenPoint(world) : world;
}

void ShotPerformer::perform(const PlayerShot& shot) {
    const GameManager& gm = GameManager::Instance();
    if (shot.placeCueBall && gm.hasCueInHand) {
        Vector3 to = *shot.placeCueBall;
        queueCall([this, to] { queueDrag(cue_->transform().position(), to, kDragSteps); });
        queueWait(2);
    }
    if (shot.callPocket) queuePocketCall(*shot.callPocket);
    if (shot.spin.x != 0 || shot.spin.y != 0) queueSpin(shot.spin);
    if (aimSweepFrames > 0) queueCall([this] { queueAimSweep(); });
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
}

bool ShotPerformer::step() {
    if (actions_.empty()) return false;
    auto action = std::move(actions_.front());
    actions_.pop_front();
    if (!action()) actions_.push_front(std::move(action));
    return true;
}

// Actions run one after the other, each in its own frame; one that returns false runs again next frame.
void ShotPerformer::queueCall(std::function<void()> call) {
    actions_.push_back([call = std::move(call)] {
        call();
        return true;
    });
}

void ShotPerformer::queueWait(int frames) {
    auto left = std::make_shared<int>(frames);
    actions_.push_back([left] { return --*left < 0; });
}

void ShotPerformer::queuePress(Vector3 world) {
    auto* input = owner_->engine().system<InputSystem>();
    if (!input) return;
    input->queue(InputEvent::pointerDown(toScreen(world)));
    input->queue(InputEvent::pointerUp(toScreen(world)));
}

// Put in front: a drag decided by an action runs before the actions queued after that one.
void ShotPerformer::queueDrag(Vector3 from, Vector3 to, int steps) {
    auto* input = owner_->engine().system<InputSystem>();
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

void ShotPerformer::queuePocketCall(int pocket) {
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

void ShotPerformer::pressPocketButton(int pocket) {
    queueCall([this, pocket] {
        const auto& buttons = cue_->callPocketsButtons;
        GameObject* button = pocket >= 1 && pocket <= static_cast<int>(buttons.size()) ? buttons[pocket - 1] : nullptr;
        if (button) queuePress(button->transform().position());
    });
    queueWait(3);
}

void ShotPerformer::queueSpin(Vector3 spin) {
    queueCall([this] {
        if (GameObject* icon = owner_->scene().findIncludingInactive("cueSpinSmall"))
            queuePress(icon->transform().position());
    });
    queueWait(30);  // the selector opens
    queueCall([this, spin] {
        GameObject* big = owner_->scene().findIncludingInactive("cueSpinBallBig");
        if (!big) return;
        const Vector3 centre = big->transform().position();
        queueDrag(centre + Vector3{kSpinPressOffset, -kSpinPressOffset, 0}, centre + Vector3{spin.x, spin.y, 0}, 3);
    });
    queueWait(30);  // and closes
}

// A drag across the cloth beside the cue ball, on the side of the table's middle (no pocket, no
// control and not the cue ball under the finger): the cue turns with it, frame by frame.
void ShotPerformer::queueAimSweep() {
    const Vector3 ball = cue_->transform().position();
    const Vector3 inward{layout::kTableCentreX - ball.x, layout::kTableCentreY - ball.y, 0};
    const float heading = inward.magnitude() > 0.01f ? std::atan2(inward.y, inward.x) : 0.0f;
    auto around = [&](float angle) {
        return Vector3{ball.x + kSweepRadius * std::cos(angle), ball.y + kSweepRadius * std::sin(angle), ball.z};
    };
    queueDrag(around(heading - kSweepHalfAngle), around(heading + kSweepHalfAngle), aimSweepFrames);
}

void ShotPerformer::queuePull(float power) {
    queueCall([this, power] {
        ShotPowerScript* slider = cue_->ShotPowerIndicator;
        if (!slider || !slider->cue || !slider->posEnd) {
            actions_.clear();
            if (onError) onError("the match scene has no power slider");
            return;
        }
        const Vector3 handle = slider->cue->transform().position();
        const float travel = handle.y - slider->posEnd->transform().position().y;
        const float pull = (power + kPullMargin) * travel;  // past the end the handle stops there
        queueDrag(handle, handle - Vector3{0, pull, 0}, kDragSteps);
    });
    queueWait(2);
}

}  // namespace pool::game
