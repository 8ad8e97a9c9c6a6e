/*
 * Turns the physics callbacks of one ball into referee facts, sounds and its way off the table.
 * Contacts and pots are recorded in the GameManager, and first contacts and pots also go to the
 * cue controller's observer. A potted object ball passes from onTriggerEnter() through
 * DisableBall() to timed calls that hide it and later deliver it to the rail, while the cue ball
 * is just deactivated. The balls share gm.messageTime, which spaces the deliveries.
 */
#include "game/rules/LockZPosition.h"

#include "game/rules/PocketMouth.h"
#include "game/rules/PotedBallsGUIController.h"
#include "game/rules/ShotRecord.h"
#include "game/state/GameManager.h"
#include "game/table/AimMath.h"
#include "game/table/CueController.h"
#include "game/table/MatchObserver.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace pool::game {

using namespace engine;

namespace {

// Matches "WhiteBall" as well, so code that means object balls has to exclude the cue ball itself.
bool hasBallTag(const std::string& tag) { return tag.find("Ball") != std::string::npos; }

// Sum of the absolute components, not the length: (3, 4, 0) gives 7 rather than 5. It serves only
// to set sound volumes.
float l1Speed(Vector3 v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

/// The pocket number in a trigger tag "PotN", or 0.
int pocketNumber(const std::string& tag) {
    auto at = tag.find("Pot");
    if (at == std::string::npos) return 0;
    // std::stoi throws when no number follows "Pot" or it does not fit an int; both end as 0,
    // while "Pot3" gives 3.
    try {
        return std::stoi(tag.substr(at + 3));
    } catch (const std::exception&) {
        return 0;
    }
}

CueController* cueController() { return GameManager::Instance().cueController; }

bool shooting() {
    CueController* cue = cueController();
    return cue && cue->isServer;
}

void tellPot(int ball, const std::string& pocketTag) {
    CueController* cue = cueController();
    if (cue && cue->observer) cue->observer->onPot(ball, pocketNumber(pocketTag));
}

}  // namespace

void LockZPosition::start() {
    audioSources = gameObject().getComponents<AudioSource>();
    rigid = getComponent<Rigidbody>();
    if (GameObject* tray = find("PotedBallsGUI")) potedBallsGUI = tray->getComponent<PotedBallsGUIController>();
    for (Renderer* renderer : gameObject().getComponents<Renderer>()) renderer->sortingLayerName = "tableLayer";
}

bool LockZPosition::isCueBall() const { return gameObject().tag() == "WhiteBall"; }

bool LockZPosition::restBelowThresholds() const {
    // The two limits differ in kind: the linear one is compared with the squared speed, so 0.005
    // means about 0.07 units per second, while the angular one is compared with the plain speed.
    return rigid->velocity().sqrMagnitude() < minVelocity && rigid->angularVelocity().magnitude() < minAngularVelocity;
}

bool LockZPosition::atRest() const {
    // A potted ball counts as resting even while it falls, so it does not hold up the end of the
    // shot.
    if (!ballActive || !gameObject().activeInHierarchy()) return true;
    return rigid->velocity().sqrMagnitude() < kRestSquaredSpeed && rigid->angularVelocity().sqrMagnitude() < kRestSquaredSpeed;
}

void LockZPosition::update() {
    if (!rigid) return;
    // The sleep check makes this run when the ball comes to rest, not again in each frame it lies
    // still.
    if (ballActive && !rigid->isSleeping() && restBelowThresholds()) {
        rigid->sleep();
        dropIfInPocketMouth();
    }
    // ballMoved comes a second after the delivery; without that wait, a ball just set down and
    // still slow would silence the rail sound at once. audioDisabled limits the stop to one time.
    if (ballMoved && !audioDisabled && restBelowThresholds()) {
        if (audioSources.size() > 3) audioSources[3]->stop();
        audioDisabled = true;
    }
}

// A ball that stops inside a pocket's mouth is over the hole: it goes in, as it would on a table.
void LockZPosition::dropIfInPocketMouth() {
    if (poted || !pastCushionFace(rigid->position())) return;
    // Reusing the trigger handler gives this ball the same sounds, records and removal as one that
    // fell in directly.
    if (Collider* pocket = nearestPocketTrigger(scene(), rigid->position())) onTriggerEnter(*pocket);
}

void LockZPosition::play(std::size_t source, float volume) {
    if (source >= audioSources.size()) return;
    audioSources[source]->setVolume(volume);
    audioSources[source]->play();
}

void LockZPosition::onCollisionEnter(const Collision& collision) {
    if (!collision.other || !rigid) return;
    const std::string& tag = gameObject().tag();
    const std::string& otherTag = collision.other->tag();
    GameManager& gm = GameManager::Instance();
    const bool cushion = hasBallTag(tag) && otherTag == "bumper";
    if (cushion) {
        play(2, l1Speed(rigid->velocity()) * 0.125f);
        recordCushionContact(gm, tag, isCueBall());
    }
    if (hasBallTag(tag) && hasBallTag(otherTag)) {
        if (ballActive && !audioSources.empty()) {
            auto* otherBody = collision.other->getComponent<Rigidbody>();
            float otherSpeed = otherBody ? l1Speed(otherBody->velocity()) : 0.0f;
            // The slower of the two balls sets the volume: speeds of 6 and 3 give 0.3. A partner
            // without a body counts as 0.
            play(0, std::min(l1Speed(rigid->velocity()), otherSpeed) / 10);
        } else if (!ballActive && !ballInactivePlayedAudio && !audioSources.empty()) {
            // A ball already out of play clicks once at a fixed volume; the flag mutes its later
            // contacts.
            ballInactivePlayedAudio = true;
            play(0, 0.6f);
        }
    }
    // A cue ball that has dropped into a pocket touches balls at the pocket's mouth from below:
    // that is no contact on the table, and counting it would hide the potted cue ball's foul.
    if (isCueBall() && ballActive) handleCueBallContact(otherTag);
}

void LockZPosition::handleCueBallContact(const std::string& otherTag) {
    GameManager& gm = GameManager::Instance();
    // Only the shooting device judges the first contact, and only until firstBallTouched is set;
    // later contacts in the shot are ignored.
    if (!hasBallTag(otherTag) || otherTag == "WhiteBall" || !shooting() || gm.firstBallTouched) return;
    ballNumber = ballNumberFromTag(otherTag);
    recordFirstContact(gm, ballNumber);
    CueController* cue = cueController();
    if (cue && cue->observer) cue->observer->onFirstContact(ballNumber);
}

void LockZPosition::onTriggerEnter(Collider& other) {
    const std::string& pocketTag = other.gameObject().tag();
    // `poted` keeps an object ball that meets a pocket trigger again from being counted twice.
    if (poted || pocketTag.find("Pot") == std::string::npos) return;
    GameManager& gm = GameManager::Instance();
    play(1, 1.0f);
    if (isCueBall()) {
        recordCueBallPot(gm);
        // The observer is told of the cue ball as ball 0.
        tellPot(0, pocketTag);
        DisableWhiteBall();
        return;
    }
    potObjectBall(pocketTag);
}

void LockZPosition::potObjectBall(const std::string& pocketTag) {
    GameManager& gm = GameManager::Instance();
    const int n = ballNumberFromTag(gameObject().tag());
    // The effects are worked out before recordPot() gets them, so the pot is judged on the state
    // as it stood before this ball.
    const PotEffects effects = potEffects(potContext(gm, n, shooting(), firstBallPot, pocketTag));
    if (effects.setFirstBallPot) firstBallPot = true;
    recordPot(gm, effects);
    tellPot(n, pocketTag);
    poted = true;
    DisableBall(gameObject().tag());
}

void LockZPosition::dropOutOfPlay() {
    ballActive = false;
    gameObject().setLayer(kFallingBallLayer);
    // A ball frozen in z could not leave the table plane, so the constraints go before it is
    // pushed along z. Its x and y speed is kept.
    rigid->setConstraints(RigidbodyConstraints::None);
    Vector3 v = rigid->velocity();
    rigid->setVelocity({v.x, v.y, 5});
}

void LockZPosition::DisableWhiteBall() {
    dropOutOfPlay();
    invoke(&LockZPosition::deactiveWhite, 1.0f);
}

void LockZPosition::DisableBall(const std::string& ii) {
    const int n = ballNumberFromTag(ii);
    if (n < 0) log::warn("LockZPosition: tag {} names no ball; the tray is left as it is", ii);
    // The tray counts from 0, so ball 9 hides icon 8. Ball 8 has no icon.
    if (n >= 1 && n != 8 && potedBallsGUI) potedBallsGUI->hidePotedBall(n - 1);
    if (auto* collider = getComponent<Collider>()) collider->setMaterial(material);
    dropOutOfPlay();
    // Hiding has to come before the delivery, because movePosition() switches the renderers on
    // again for the rail.
    invoke(&LockZPosition::disableMeshRenderer, 1.0f);
    invoke(&LockZPosition::showMessage, 3.5f);
}

void LockZPosition::showMessage() {
    GameManager& gm = GameManager::Instance();
    const float now = time().time();
    // Negative when earlier balls have already booked turns in the future.
    const float d = now - gm.messageTime;
    if (d > kRailDeliverySpacing) {
        movePosition();
        gm.messageTime = now;
        return;
    }
    // The waiting ball takes its turn now, so the next one queues behind it: balls potted
    // together arrive one spacing apart instead of all waiting for the same delivery.
    const float delay = kRailDeliverySpacing - d;
    // With messageTime 10, a ball at 10.5 waits 1.5 and books 12; another at 10.6 has d = -1.4,
    // waits 3.4 and books 14.
    gm.messageTime = now + delay;
    startRoutine(showMessageWithDelay(delay));
}

Routine LockZPosition::showMessageWithDelay(float delayTime) {
    co_await WaitForSeconds(delayTime);
    movePosition();
    GameManager& gm = GameManager::Instance();
    gm.messageTime = std::max(gm.messageTime, time().time());  // a later ball may have queued meanwhile
}

void LockZPosition::movePosition() {
    if (audioSources.size() > 3) audioSources[3]->play();
    rigid->sleep();
    for (Renderer* renderer : gameObject().getComponents<Renderer>()) renderer->setEnabled(true);
    gameObject().setLayer(kRailLayer);
    rigid->setPosition(kRailEntryPoint);
    // Our bodies stay asleep where they are put; the rail's slope must take it from here.
    rigid->wakeUp();
    invoke(&LockZPosition::setBallMoved, 1.0f);
}

void LockZPosition::deactiveWhite() { gameObject().setActive(false); }

void LockZPosition::disableMeshRenderer() {
    for (Renderer* renderer : gameObject().getComponents<Renderer>()) renderer->setEnabled(false);
}

}  // namespace pool::game
