// CueController: set-up, the frame, the controls, the cue picture and the prize label.
#include "game/table/CueController.h"

#include "game/net/MatchEvents.h"
#include "game/rules/LockZPosition.h"
#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "game/rules/PotedBallsGUIController.h"
#include "game/screens/OfflinePlayers.h"
#include "game/state/GameManager.h"
#include "game/table/BallRadius.h"
#include "game/table/ShotPowerScript.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "game/table/PointerInput.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>

namespace pool::game {

using namespace engine;

namespace {

// The search covers inactive objects, so a hidden guide line is still found. A missing object is
// logged and gives null; an object without a LineRenderer gives null silently. setLineEnabled()
// accepts either result.
LineRenderer* lineNamed(const Component& from, std::string_view name) {
    GameObject* o = from.scene().findIncludingInactive(name);
    if (!o) log::error("CueController: the scene has no \"{}\"", name);
    return o ? o->getComponent<LineRenderer>() : nullptr;
}

}  // namespace

// Subscribing here lets room events arrive before start() has run, so handlers must cope with
// links that are still null. onDestroy() ends the subscription.
void CueController::awake() {
    subscribeToRoomEvents();
    myRigidbody = getComponent<Rigidbody>();
}

void CueController::start() {
    GameManager& gm = GameManager::Instance();
    // The room's creator gets the break, so both devices begin with the creator's cue: its own
    // picture there, the opponent's here.
    changeCueImage(gm.roomOwner ? gm.cueIndex : gm.opponentCueIndex);
    if (gm.offlineMode && chatButton) chatButton->setActive(false);
    gm.calledPocket = true;  // the break needs no call, whatever the last match left
    // This shared list is the one playGameSound() indexes; the member filled next holds the
    // sources on this object.
    if (audioController) gm.audioSources = audioController->getComponents<AudioSource>();
    audioSources = gameObject().getComponents<AudioSource>();
    // matchOver() reads these flags, so a result left from the last match would keep
    // judgeOnceThisTableRests() from judging a shot.
    gm.iWon = gm.iLost = false;
    setPrizeText();
    if (GameObject* tray = find("PotedBallsGUI")) potedBallsGUI = tray->getComponent<PotedBallsGUIController>();
    gm.ballHand = ballHand;
    gm.cueController = this;
    if (ShotPowerInd) ShotPowerIndicator = ShotPowerInd->getComponentInChildren<ShotPowerScript>(true);
    gm.gameControllerScript = gameControllerScript;
    circle = scene().findIncludingInactive("Circle");
    targetLine = scene().findIncludingInactive("TargetLine");
    lineRenderer = lineNamed(*this, "Line");
    lineRenderer2 = lineNamed(*this, "Line2");
    lineRenderer3 = lineNamed(*this, "Line3");
    gm.applyRuleSwitches();
    if (!gm.showTargetLines) {
        setLineEnabled(lineRenderer2, false);
        setLineEnabled(lineRenderer3, false);
    }
    // Also the depth margin in potIfFallen(): a ball counts as fallen once the shooter's z exceeds
    // the local z by more than this.
    radius = colliderRadius(gameObject());
    if (cue) {
        Vector3 at = cue->transform().position();
        cue->transform().setPosition({transform().position().x, transform().position().y, at.z});
    }
    isServer = false;
    localPlayer = gm.roomOwner ? 1 : 2;
    replay.clear();
    // Comes last because the match relies on the links and state set above. Online, the start
    // waits until both devices have loaded.
    if (gm.offlineMode) beginMatch();
}

void CueController::update() {
    watchForAnOpponentGoneBeforeTheStart();
    if (!spinShowed && canCheckAnotherCueRotation) startRoutine(rotationCycle());
    // The opponent's rotation and position events move only the cue, so the watcher's guide is
    // recast every frame.
    if (!isServer) drawTargetLines();
    const PointerState pointer = pointerState(engine());
    if (pointer.wentDown) {
        displayTouched = true;
        isFirstTouch = true;
        steps = 0;
        touchMousePos = {};
    }
    if (pointer.wentUp) {
        canRun = true;
        displayTouched = false;
    }
}

void CueController::changeCueImage(int index) {
    if (cueTextures.empty() || !cue) return;
    // The empty check above must come first, since clamping needs an upper bound of at least 0.
    // With 5 pictures, index 7 becomes 4 and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(cueTextures.size()) - 1);
    // Only the picture changes: the cue's pivot (its tip by the ball) stays.
    if (auto* picture = cue->getComponentInChildren<SpriteRenderer>(true)) {
        picture->sprite.texture = cueTextures[index].texture;
        picture->sprite.rect = cueTextures[index].rect;
    }
}

void CueController::setPrizeText() {
    if (!prizeText) return;
    const GameManager& gm = GameManager::Instance();
    // The 2LL factor doubles the payout in at least 64 bits, so 1,500,000,000 gives 3,000,000,000,
    // which a 32-bit int could not hold.
    if (!gm.offlineMode) prizeText->text = shortCoinText(2LL * gm.payoutCoins);
    else if (isArabic(engine())) TextFixer::setArabicText(*prizeText, offlineHeaderText(true));
    else prizeText->text = offlineHeaderText(false);
}

void CueController::ShowAllControllers() {
    // A call made a moment after a hand-off can come when the next shot already runs (a watcher
    // whose frames lag the shooter's): the cue and the guide lines stay away until it rests.
    if (!canShowControllers || ballsInMovement) return;
    if (targetLine) targetLine->setActive(true);
    if (cue) {
        const Vector3 ball = transform().position();
        cue->transform().setPosition({ball.x, ball.y, cue->transform().position().z});
        cue->setActive(true);
    }
    drawTargetLines();
}

// Leaves canShowControllers alone, so the next ShowAllControllers() may bring both back.
void CueController::HideAllControllers() {
    if (targetLine) targetLine->setActive(false);
    if (cue) cue->setActive(false);
}

// Depth is dropped before normalizing, so the result has length 1 within the table plane. With the
// detector at (-1, -3) and the ball at (2, 1), the difference (3, 4) becomes (0.6, 0.8). Without a
// detector the aim is to the right.
Vector3 CueController::aimDirection() const {
    if (!posDetector) return Vector3::right();
    Vector3 u = transform().position() - posDetector->transform().position();
    u.z = 0;
    return u.normalized();
}

void CueController::setLineEnabled(LineRenderer* line, bool enabled) {
    if (line) line->setEnabled(enabled);
}

void CueController::setOutlineVisible(bool visible) {
    if (!circle) return;
    if (auto* outline = circle->getComponent<LineRenderer>()) outline->setEnabled(visible);
}

// Places the hand once, at its own depth. Call it again after moving the ball, as onOpponentFoul()
// does.
void CueController::showCueBallInHand() {
    if (!ballHand) return;
    const Vector3 ball = transform().position();
    ballHand->transform().setPosition({ball.x, ball.y, ballHand->transform().position().z});
    ballHand->setActive(true);
}

// An index past the end or a null source plays nothing, so a scene with fewer sounds still runs.
void CueController::playGameSound(std::size_t index) {
    const auto& sources = GameManager::Instance().audioSources;
    if (index < sources.size() && sources[index]) sources[index]->play();
}

void CueController::makeSliderVisible() {
    if (ShotPowerIndicator && ShotPowerIndicator->anim) ShotPowerIndicator->anim->play("MakeVisible");
}

void CueController::hideSlider() {
    if (ShotPowerIndicator && ShotPowerIndicator->anim) ShotPowerIndicator->anim->play("ShotPowerAnimation");
}

// Asked again after a wait, because the result can arrive while the balls still roll.
bool CueController::matchOver() const {
    const GameManager& gm = GameManager::Instance();
    return gm.iWon || gm.iLost;
}

// Only raises the flag; onOpponentResumed() lowers it, unless this device is on turn with its shot
// done.
void CueController::stopTimer() { GameManager::Instance().stopTimer = true; }

}  // namespace pool::game
