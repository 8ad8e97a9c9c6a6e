// CueController: the in-match events of the other device. Each code acts only in the turn state
// it belongs to; a payload of the wrong kind drops the event where it is read.
#include "game/table/CueController.h"

#include "game/net/MatchEvents.h"
#include "game/rules/LockZPosition.h"
#include "game/rules/PocketMouth.h"
#include "game/screens/GameControllerScript.h"
#include "game/screens/PhotonChatListener2.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "game/table/MatchObserver.h"
#include "game/table/SpawnBallsScript.h"
#include "game/table/SpinController.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr std::size_t kBallStateLength = 3 * 16;
constexpr std::size_t kStrikeLength = 2;

/// Every "You" of a foul message replaced by the other player's name.
std::string foulAsSeenByOpponent(std::string message, const std::string& name) {
    for (auto at = message.find("You"); at != std::string::npos; at = message.find("You", at + name.size()))
        message.replace(at, 3, name);
    return message;
}

/// When a code acts: on turn, not on turn, or in any state.
enum class TurnState { OnTurn, NotOnTurn, Any };

TurnState turnStateOf(MatchEvent code) {
    switch (code) {
        case MatchEvent::BallsStopped: return TurnState::OnTurn;
        case MatchEvent::FoulMessage:
        case MatchEvent::DragBeforeBreak:
        case MatchEvent::CueBallMoved:
        case MatchEvent::DragEnded:
        case MatchEvent::DragAfterBreak:
        case MatchEvent::BreakJudged:
        case MatchEvent::ShooterWon:
        case MatchEvent::ShooterLost:
        case MatchEvent::Paused:
        case MatchEvent::Resumed:
        case MatchEvent::FriendRequest: return TurnState::Any;
        default: return TurnState::NotOnTurn;
    }
}

bool isCueControllerCode(std::uint8_t code) {
    return code <= 22 || code == 151 || code == 152 || code == 192;
}

}  // namespace

std::string opponentFoulText(const std::string& message, const std::string& opponentName) {
    if (message.find("You") == std::string::npos) return message;
    return foulAsSeenByOpponent(message, opponentName);
}

void CueController::subscribeToRoomEvents() {
    roomEvents.subscribe([this](std::uint8_t code, const EventPayload& content, int sender) {
        OnEvent(code, content, sender);
    });
}

void CueController::removeOnEventCall() { roomEvents.unsubscribe(); }

void CueController::onDestroy() {
    removeOnEventCall();
    GameManager& gm = GameManager::Instance();
    if (gm.cueController == this) gm.cueController = nullptr;
}

void CueController::opponentLeft() {
    if (observer) observer->onOpponentLeft();
}

void CueController::OnEvent(std::uint8_t eventcode, const EventPayload& content, int senderid) {
    (void)senderid;
    if (!isCueControllerCode(eventcode) || (eventcode >= 1 && eventcode <= 4)) return;
    const auto code = static_cast<MatchEvent>(eventcode);
    switch (turnStateOf(code)) {
        case TurnState::OnTurn:
            if (!isServer) return;
            break;
        case TurnState::NotOnTurn:
            if (isServer) return;
            break;
        case TurnState::Any: break;
    }
    handleEvent(code, content);
}

void CueController::handleEvent(MatchEvent code, const EventPayload& content) {
    const auto raw = static_cast<std::uint8_t>(code);
    GameManager& gm = GameManager::Instance();
    switch (code) {
        case MatchEvent::Strike:
            if (auto shot = vectorArrayOf(raw, content, kStrikeLength)) replay.onStrike((*shot)[0], (*shot)[1]);
            return;
        case MatchEvent::BallStates:
            if (auto states = vectorArrayOf(raw, content, kBallStateLength)) onOpponentBallStates(std::move(*states));
            return;
        case MatchEvent::FinalBallStates:
            if (auto states = vectorArrayOf(raw, content, kBallStateLength)) replay.onFinalStates(std::move(*states));
            return;
        case MatchEvent::CueRotation:
            if (auto rotation = payloadAs<Quaternion>(raw, content); rotation && cue) cue->transform().setRotation(*rotation);
            return;
        case MatchEvent::CuePosition:
            if (auto at = payloadAs<Vector3>(raw, content); at && cue) cue->transform().setPosition(*at);
            return;
        case MatchEvent::YourTurn:
            if (auto at = payloadAs<Vector3>(raw, content)) {
                reportRest(endReplayOnShooterStates());
                if (cue) cue->transform().setPosition(*at);
                startRoutine(setMyTurn(true));
            }
            return;
        case MatchEvent::KeepWatching:
            if (auto at = payloadAs<Vector3>(raw, content)) {
                reportRest(endReplayOnShooterStates());
                if (cue) cue->transform().setPosition(*at);
                setOpponentTurn();
            }
            return;
        case MatchEvent::BallsStopped:
            if (thisTableAtRest()) return checkShot();
            startRoutine(judgeOnceThisTableRests());
            return;
        case MatchEvent::SpinMarker:
            if (auto at = payloadAs<Vector3>(raw, content); at && cueSpinObject)
                if (auto* spin = cueSpinObject->getComponent<SpinController>()) spin->changePositionOpponent(*at);
            return;
        case MatchEvent::FoulMessage:
            if (auto message = payloadAs<std::string>(raw, content)) onOpponentFoul(*message);
            return;
        case MatchEvent::DragBeforeBreak:
            if (whiteBallLimits) whiteBallLimits->setActive(true);
            HideAllControllers();
            return;
        case MatchEvent::DragAfterBreak: HideAllControllers(); return;
        case MatchEvent::CueBallMoved:
            if (auto at = payloadAs<Vector3>(raw, content)) {
                if (myRigidbody) myRigidbody->setPosition(*at);
                transform().setPosition(*at);
            }
            return;
        case MatchEvent::DragEnded:
            if (whiteBallLimits) whiteBallLimits->setActive(false);
            ShowAllControllers();
            return;
        case MatchEvent::BreakJudged: gm.ballsStriked = true; return;
        case MatchEvent::ShooterWon: onOpponentResult(true); return;
        case MatchEvent::ShooterLost: onOpponentResult(false); return;
        case MatchEvent::GroupsAssigned:
            if (auto solids = payloadAs<bool>(raw, content)) checkBallsTypes(false, false, *solids);
            return;
        case MatchEvent::PocketCalled:
            if (auto pocket = payloadAs<std::int32_t>(raw, content)) onOpponentPocketCall(*pocket);
            return;
        case MatchEvent::Paused: onOpponentPaused(); return;
        case MatchEvent::Resumed: onOpponentResumed(); return;
        case MatchEvent::FriendRequest: onOpponentFriendRequest(); return;
        default: return;
    }
}

void CueController::onOpponentBallStates(BallStates states) {
    GameManager::Instance().stopTimer = true;
    if (!replay.onBallStates(std::move(states))) return;
    opponentShotStart = true;
    if (cue)
        if (auto* picture = cue->getComponentInChildren<SpriteRenderer>(true)) picture->setEnabled(false);
    if (targetLine) targetLine->setActive(false);
    ballsInMovement = true;
}

// A ball that dropped into a pocket between two arrays on the shooter's table never crosses a
// pocket here: it is potted in the nearest pocket before it takes the shooter's state, so that
// the rules of this device count the same pots.
void CueController::potIfFallen(GameObject& ball, Vector3 shooterPosition) {
    auto* sensor = ball.getComponent<LockZPosition>();
    if (!sensor || !sensor->ballActive || sensor->poted || !ball.activeInHierarchy()) return;
    const Vector3 here = ball.transform().position();
    if (shooterPosition.z <= here.z + radius) return;
    if (Collider* pocket = nearestPocketTrigger(scene(), here)) sensor->onTriggerEnter(*pocket);
}

void CueController::applyBallStates(const BallStates& states) {
    const auto& balls = GameManager::Instance().balls;
    for (std::size_t i = 0; i < balls.size() && 3 * i + 2 < states.size(); ++i) {
        auto* body = balls[i] ? balls[i]->getComponent<Rigidbody>() : nullptr;
        if (!body) continue;
        potIfFallen(*balls[i], states[3 * i]);
        body->setVelocity(states[3 * i + 1]);
        body->setAngularVelocity(states[3 * i + 2]);
        body->setPosition(states[3 * i]);
    }
}

// The hand-off (or the verdict) arrives while the replay may still hold arrays behind the shooter:
// the balls take the shooter's last states, so both tables stand alike for the next shot.
bool CueController::endReplayOnShooterStates() {
    const bool shot = replay.shotPending();
    if (auto last = replay.finish()) applyBallStates(*last);
    return shot;
}

// The other device's replay can come to rest before this table does (its own physics runs between
// the arrays): the verdict waits for every ball here, so that the whole shot is in the record and
// the turn passes at the same point of the shot in every run.
Routine CueController::judgeOnceThisTableRests() {
    co_await WaitUntil([this] { return thisTableAtRest(); });
    if (!matchOver()) checkShot();
}

bool CueController::thisTableAtRest() const {
    GameObject* spawner = scene().find("SpawnBalls");
    auto* balls = spawner ? spawner->getComponent<SpawnBallsScript>() : nullptr;
    return !balls || balls->allBallsAtRest();
}

void CueController::reportRest(bool shotEnded) {
    if (shotEnded && observer) observer->onRest();
}

void CueController::onOpponentFoul(const std::string& message) {
    GameManager& gm = GameManager::Instance();
    const bool shotEnded = endReplayOnShooterStates();
    if (observer) observer->onFoulReceived(message);
    showCueBallInHand();
    gm.hasCueInHand = true;
    if (message == StaticStrings::invalidStrike) {
        getNewWhiteBallPosition(false);
    } else if (!gm.ballsStriked && message == StaticStrings::faultCueBallDidntStrike) {
        getNewWhiteBallPosition(false);
    } else if (message == StaticStrings::potedCueBall) {
        getNewWhiteBallPosition(true);
    }
    reportRest(shotEnded);  // with the cue ball back where the shooter's referee put it
    showCueBallInHand();
    screenMessage(opponentFoulText(message, gm.nameOpponent.value_or("")));
    gm.faultMessage.clear();
}

void CueController::onOpponentResult(bool opponentWon) {
    GameManager& gm = GameManager::Instance();
    reportRest(endReplayOnShooterStates());
    HideAllControllers();
    playGameSound(3);
    showBanner(opponentWon);
    gm.iWon = !opponentWon;
    if (observer) observer->onBanner(opponentWon);
}

void CueController::onOpponentPocketCall(int pocket) {
    const GameManager& gm = GameManager::Instance();
    screenMessage(gm.nameOpponent.value_or("") + " " + std::string(StaticStrings::opponentCalledPocket));
    if (pocket < 0 || pocket >= static_cast<int>(calledPockets.size()) || !calledPockets[pocket]) {
        log::warn("match event 22: no pocket marker {}", pocket);
        return;
    }
    calledPockets[pocket]->setActive(true);
}

void CueController::onOpponentPaused() {
    GameManager& gm = GameManager::Instance();
    if (isServer) hideSlider();
    gm.opponentActive = false;
    gm.stopTimer = true;
    screenMessage(std::string(StaticStrings::waitingForOpponent) + " " +
                  std::to_string(static_cast<int>(StaticStrings::photonDisconnectTimeout)));
}

void CueController::onOpponentResumed() {
    GameManager& gm = GameManager::Instance();
    if (isServer && canShowControllers && !shotMyTurnDone) makeSliderVisible();
    gm.opponentActive = true;
    if (!(isServer && shotMyTurnDone)) gm.stopTimer = false;
    if (gameControllerScript) gameControllerScript->hideBubble();
    opponentResumed = true;
}

void CueController::onOpponentFriendRequest() {
    const GameManager& gm = GameManager::Instance();
    // The dialog of this match scene, linked when the scene is built: the request may arrive in the
    // scene's first frame, before any of its components has started.
    auto* dialog = invitiationDialog ? invitiationDialog->getComponent<PhotonChatListener2>() : nullptr;
    if (!dialog) {
        log::warn("match event 192: the match has no friendship dialog");
        return;
    }
    dialog->showInvitationDialog(gm.nameOpponent.value_or(""), "", "");
}

}  // namespace pool::game
