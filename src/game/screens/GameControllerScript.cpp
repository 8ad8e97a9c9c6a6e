/*
 * Runs the two shot clocks and the message bubble of a match. update() picks the clock named by
 * currentImage and runClock() drains it; when it expires, the turn passes directly offline, while
 * online this device announces only its own time-out. resetTimers() begins the next turn by
 * refilling both clocks and releasing stopTimer through the game state. Messages enter through
 * say(), which tells the observer, and reach the bubble through putIntoBubble(), at once or after
 * a delay.
 */
#include "game/screens/GameControllerScript.h"
#include "game/screens/OfflinePlayers.h"

#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "game/net/MatchEvents.h"
#include "game/net/MatchRoom.h"
#include "game/screens/ShotClock.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "game/table/CueController.h"
#include "game/table/MatchObserver.h"
#include "game/table/ShotPowerScript.h"
#include "game/table/SpinController.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

std::string joined(std::string_view a, std::string_view b) {
    std::string text(a);
    text += b;
    return text;
}

}  // namespace

void GameControllerScript::start() {
    audioSources = gameObject().getComponents<AudioSource>();
    if (shotPowerObject) shotPowerScript = shotPowerObject->getComponentInChildren<ShotPowerScript>(true);
    if (cueController) cueControllerScript = cueController->getComponent<CueController>();
    playerTime = GameManager::Instance().playerTime;
    // Comes before showBreakMessage(), which writes into the bubble found here.
    findScreenObjects();
    showPlayers();
    showBreakMessage();
    // The room's owner breaks, so on the other device the opponent's clock is the first to run.
    if (!GameManager::Instance().roomOwner) currentImage = 2;
}

void GameControllerScript::findScreenObjects() {
    // An image found by name in the scene replaces the linked one. If the object or its Image is
    // missing, the link stays in use and a warning is logged.
    auto imageOf = [this](std::string_view name, ui::Image* fallback) {
        GameObject* o = find(name);
        ui::Image* image = o ? o->getComponent<ui::Image>() : nullptr;
        if (!image) log::warn("match screen: no image '{}' in the scene", name);
        return image ? image : fallback;
    };
    imageClock1 = imageOf("AvatarClock1", imageClock1);
    imageClock2 = imageOf("AvatarClock2", imageClock2);
    if (GameObject* bubble = find("MessageBubble")) messageBubble = bubble;
    if (GameObject* text = find("BubbleText"); text && text->getComponent<ui::Text>())
        messageBubbleText = text->getComponent<ui::Text>();
    if (!messageBubble || !messageBubbleText) log::warn("match screen: the message bubble is missing");
}

void GameControllerScript::showPlayers() {
    const GameManager& gm = GameManager::Instance();
    auto setName = [this](std::string_view object, std::string_view name) {
        GameObject* o = find(object);
        if (auto* text = o ? o->getComponent<ui::Text>() : nullptr) TextFixer::show(*text, name);
    };
    auto avatar = [this](std::string_view object) {
        GameObject* o = find(object);
        return o ? o->getComponent<ui::Image>() : nullptr;
    };
    auto setPicture = [](ui::Image* image, const std::shared_ptr<engine::Image>& picture) {
        // A missing or zero-width picture leaves the sprite of the scene in place.
        if (image && picture && picture->width() > 0)
            image->sprite = Sprite::of(Texture::fromImage(*picture));
    };
    if (gm.offlineMode) {
        setName("Name1", offlinePlayerName(1, arabic()));
        setName("Name2", offlinePlayerName(2, arabic()));
        // No pictures are loaded offline, so the tint is what tells the second player's avatar
        // from the first.
        if (ui::Image* second = avatar("Avatar2")) second->color = Color::red();
        return;
    }
    setName("Name1", gm.nameMy.value_or(""));
    setPicture(avatar("Avatar1"), gm.avatarMy);
    setName("Name2", gm.nameOpponent.value_or(""));
    setPicture(avatar("Avatar2"), gm.avatarOpponent);
}

void GameControllerScript::showBreakMessage() {
    const GameManager& gm = GameManager::Instance();
    if (gm.roomOwner) {
        say(std::string(arabic() ? StaticStrings::youAreBreaking_Arabic : StaticStrings::youAreBreaking));
    } else {
        say(gm.nameOpponent.value_or("") + " " +
            std::string(arabic() ? StaticStrings::opponentIsBreaking_Arabic
                                 : StaticStrings::opponentIsBreaking));
    }
}

bool GameControllerScript::arabic() const {
    return isArabic(engine());
}

void GameControllerScript::update() {
    GameManager& gm = GameManager::Instance();
    // A held seat stops both clocks until it is back; a silent link stops this device's before its end is noticed.
    if (gm.stopTimer || gm.seatHeld() || (!gm.offlineMode && roomLinkInDoubt())) return;
    if (cueControllerScript && !cueControllerScript->matchBegun()) return;  // no clock before the start
    ui::Image* clock = currentImage == 1 ? imageClock1 : imageClock2;
    // Number 1 is this device's player, or the first player offline. Any other value of
    // currentImage selects the second clock.
    if (clock) runClock(*clock, currentImage == 1 ? 1 : 2);
}

void GameControllerScript::runClock(ui::Image& clock, int number) {
    const GameManager& gm = GameManager::Instance();
    // The length is worked out again each frame, because the two players' cue times can differ and
    // the clock may have changed hands.
    playerTime = shotClockLength(number, gm.offlineMode, gm.playerTime, gm.cueTime, gm.opponentCueTime);
    ClockStep step = runShotClock(clock.fillAmount, time().deltaTime(), playerTime, timeSoundsStarted, number,
                                  gm.offlineMode);
    // The image's fill is the only record of how much time has gone, so anything that writes to it
    // also moves the clock.
    clock.fillAmount = step.fill;
    if (step.warn) {
        playWarning();
        // Remembers that the warning has begun in this turn; without it the sound could start
        // again on later frames. resetTimers() clears it.
        timeSoundsStarted = true;
    }
    if (!step.expired) return;
    if (number == 1) {
        localClockRanOut();
    } else {
        opponentClockRanOut();
    }
}

void GameControllerScript::playWarning() {
    if (!audioSources.empty() && audioSources[0]) audioSources[0]->play();
}

// The end of clock 1: this device's own time-out, or the first player's offline. The order matters
// here, because the controls are put away first, then the turn passes, and the message follows.
void GameControllerScript::localClockRanOut() {
    GameManager& gm = GameManager::Instance();
    stopSound();
    // Set at once so that update() does not find the same clock expired again in the next frame.
    // It holds until the turn variables are reset.
    gm.stopTimer = true;
    if (shotPowerScript) shotPowerScript->resetCue();
    // Offline the controls go away before the turn passes, so that the incoming player's cue
    // ball in hand keeps its marker.
    resetTableControls();
    if (gm.offlineMode) {
        passTurnOffline();
    } else {
        // The other device puts its cue where this one's stands.
        GameObject* cueStick = cueControllerScript ? cueControllerScript->cue : nullptr;
        // Raised before setOpponentTurn() below, so the event carries the cue's position as the
        // time-out found it. Without a cue the position sent is zero.
        raiseMatchEvent(MatchEvent::YourTurn, cueStick ? cueStick->transform().position() : Vector3{});
    }
    say(joined("You ", StaticStrings::runOutOfTime));
    // The linked controller is preferred, with the one published in the game state as the
    // fallback.
    CueController* cue = cueControllerScript ? cueControllerScript : gm.cueController;
    if (!gm.offlineMode && cue) cue->setOpponentTurn();
}

// The end of clock 2. Offline this is the second player at the same device, so the turn passes
// here just as it does for the first.
void GameControllerScript::opponentClockRanOut() {
    GameManager& gm = GameManager::Instance();
    gm.stopTimer = true;
    if (gm.offlineMode) {
        say(joined("You ", StaticStrings::runOutOfTime));
        passTurnOffline();
    } else {
        // The opponent's device raises the time-out; the turn passes when it arrives.
        say(gm.nameOpponent.value_or("") + " " + std::string(StaticStrings::runOutOfTime));
    }
}

void GameControllerScript::passTurnOffline() {
    GameManager& gm = GameManager::Instance();
    // The fault is recorded before setTurnOffline() is called, so it is already in the game state
    // while the turn changes.
    gm.wasFault = true;
    if (gm.cueController) {
        gm.cueController->setTurnOffline(true);
        return;
    }
    log::warn("match screen: the clock ran out but no cue controller takes the turn");
}

// Puts away the power slider, the spin panel, the white ball's limits and the ball-in-hand marker.
// Each is tested on its own, so a scene without one of them still has the others cleared.
void GameControllerScript::resetTableControls() {
    GameManager& gm = GameManager::Instance();
    if (CueController* cue = gm.cueController) {
        if (ShotPowerScript* slider = cue->ShotPowerIndicator) {
            slider->deactivate();
            slider->resetCue();
        }
        if (cue->cueSpinObject) {
            if (auto* spin = cue->cueSpinObject->getComponentInChildren<SpinController>(true))
                spin->hideController();
        }
        if (cue->whiteBallLimits) cue->whiteBallLimits->setActive(false);
    }
    if (gm.ballHand) gm.ballHand->setActive(false);
}

void GameControllerScript::stopSound() {
    if (!audioSources.empty() && audioSources[0]) audioSources[0]->stop();
}

// Begins a turn for the given clock, 1 or 2. Both clocks are refilled, not just the new one, so
// the clock of the player who has finished shows full while it waits.
void GameControllerScript::resetTimers(int currentTimer, bool showMessageBool) {
    GameManager& gm = GameManager::Instance();
    stopSound();
    // Left set, this would keep the next turn's clock from giving its warning.
    timeSoundsStarted = false;
    if (imageClock1) imageClock1->fillAmount = 1;
    if (imageClock2) imageClock2->fillAmount = 1;
    currentImage = currentTimer;
    if (gm.offlineMode) {
        // Offline both players read the same screen, so either turn is announced; online only the
        // own turn is.
        if (showMessageBool) say(offlineTurnMessage(currentTimer, arabic()));
    } else if (currentTimer == 1 && showMessageBool) {
        say("It's your turn");
    }
    gm.resetTurnVariables();  // the clock runs again
}

void GameControllerScript::say(const std::string& message) {
    // Messages of other components reach the match's observer through the cue controller.
    CueController* cue = GameManager::Instance().cueController;
    // The observer hears the message immediately, even when the bubble has to wait for an earlier
    // one.
    if (cue && cue->observer) cue->observer->onMessage(message);
    showMessage(message);
}

void GameControllerScript::showMessage(const std::string& message) {
    const float delay = messageDelay(time().time(), messageTime);
    // The scene's first message shows at once, however soon after the start of the game.
    if (anyMessageShown_ && delay > 0) {
        startRoutine(showMessageWithDelay(message, delay));
        return;
    }
    putIntoBubble(message);
}

// The text is taken by value because the routine outlives the call that started it; a reference
// could point to a destroyed string after the wait.
Routine GameControllerScript::showMessageWithDelay(std::string message, float delayTime) {
    co_await WaitForSeconds(delayTime);
    putIntoBubble(message);
}

void GameControllerScript::putIntoBubble(const std::string& message) {
    // Delayed messages too: an Arabic text left unshaped would read backwards.
    if (messageBubbleText && arabic())
        TextFixer::setArabicText(*messageBubbleText, message);
    else if (messageBubbleText)
        messageBubbleText->text = message;
    if (Animator* animator = messageBubble ? messageBubble->getComponent<Animator>() : nullptr)
        animator->play("ShowBubble");
    // The waiting notice is recognised by its wording. It starts the countdown instead of the
    // timed hide, so it stays up while the number runs. The time is set before the routine starts,
    // since the loop counts it down.
    if (message.find(StaticStrings::waitingForOpponent) != std::string::npos) {
        waitingOpponentTime = StaticStrings::photonDisconnectTimeout;
        startRoutine(updateMessageBubbleText());
    } else {
        invoke(&GameControllerScript::hideBubble, kMessageShown);
    }
    // Taken when the text appears and not when it was requested, so the next message's delay is
    // measured from what the player has really seen.
    messageTime = time().time();
    anyMessageShown_ = true;
}

void GameControllerScript::hideBubble() {
    if (Animator* animator = messageBubble ? messageBubble->getComponent<Animator>() : nullptr)
        animator->play("HideBubble");
}

// The test stands at the end of the loop, so at least one step is waited out and counted before
// opponentActive is looked at.
Routine GameControllerScript::updateMessageBubbleText() {
    const GameManager& gm = GameManager::Instance();
    do {
        co_await WaitForSeconds(kCountdownStep);
        waitingOpponentTime -= 1;
        // Another message may have taken the bubble during the wait. A notice that the opponent
        // has left the room must stay readable, so it is looked for in the text before the
        // countdown writes.
        bool opponentLeftNotice =
            messageBubbleText && messageBubbleText->text.find("disconnected from room") != std::string::npos;
        if (!gm.opponentDisconnected && !opponentLeftNotice && messageBubbleText) {
            messageBubbleText->text = std::string(StaticStrings::waitingForOpponent) + " " +
                                      std::to_string(static_cast<int>(waitingOpponentTime));
        }
    } while (waitingOpponentTime > 0 && !gm.opponentActive && !gm.opponentDisconnected);
}

}  // namespace pool::game
