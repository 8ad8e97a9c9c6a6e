/*
 * Moves a looping column of picture tiles in update() until foundPlayer turns true, then brakes,
 * puts the opponent's picture on the top tile and stops when that tile reaches y 0. stopReel()
 * goes on either to the notice and a delayed close, or to the reveal, whose coin routine ends in
 * startGame(). SetMyData::MatchPlayer() begins a search through reset(), which has to undo what
 * the last one left behind: pending delayed calls, hidden tiles, faded stakes and the swapped
 * picture.
 */
#include "game/i18n/TextFixer.h"
#include "game/screens/ControlAvatars.h"

#include "game/net/MatchEvents.h"
#include "game/net/MatchMaking.h"
#include "game/net/MatchRoom.h"
#include "game/screens/StakeCounting.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr float kLongSearchSeconds = 30;
constexpr float kCancelDelaySeconds = 3;
constexpr float kCloseAfterSeconds = 5;
// A tile that would drop below this height goes back to the top of the column; one at exactly -200
// stays.
constexpr float kWrapBelow = -200;
// Tied to the fade in countDownCoins(): 50 steps of 0.02 take the alpha from 1 to 0. Change one
// and the other must follow.
constexpr int kCountSteps = 50;

void setX(GameObject* o, float x) {
    if (!o) return;
    Vector3 p = o->transform().localPosition();
    o->transform().setLocalPosition({x, p.y, p.z});
}

void setY(GameObject* o, float y) {
    if (!o) return;
    Vector3 p = o->transform().localPosition();
    o->transform().setLocalPosition({p.x, y, p.z});
}

float yOf(const GameObject* o) { return o ? o->transform().localPosition().y : 0; }

void show(GameObject* o, bool active) {
    if (o) o->setActive(active);
}

ui::Image* imageOf(GameObject* o) { return o ? o->getComponent<ui::Image>() : nullptr; }
ui::Text* textOf(GameObject* o) { return o ? o->getComponentInChildren<ui::Text>(true) : nullptr; }

Sprite spriteOf(const std::shared_ptr<Image>& picture) { return Sprite::of(Texture::fromImage(*picture)); }

std::string waitingText(float seconds) {
    return std::string(StaticStrings::waitingForOpponent) + " " + std::to_string(static_cast<int>(seconds));
}

}  // namespace

void ControlAvatars::start() {
    audioSources = gameObject().getComponents<AudioSource>();
    GameManager::Instance().controlAvatars = this;
    speed1 = speed;
    makeTiles();
}

// The shared pointer is cleared only while it still names this screen, so a screen that has
// registered since keeps its place.
void ControlAvatars::onDestroy() {
    GameManager& gm = GameManager::Instance();
    if (gm.controlAvatars == this) gm.controlAvatars = nullptr;
}

// The spacing of the column is the tile's width times its x scale, although the tiles are stacked
// vertically. A tile without a RectTransform counts as 100 wide, and with neither tiles nor
// template the spacing is 0.
float ControlAvatars::tileStep() const {
    const GameObject* tile = avatars.empty() ? avatarTemplate : avatars.front();
    if (!tile) return 0;
    auto* rect = tile->getComponent<ui::RectTransform>();
    const float width = rect ? rect->sizeDelta.x : 100;
    return width * tile->transform().localScale().x;
}

void ControlAvatars::makeTiles() {
    if (!avatarTemplate) {
        log::error("match-making screen: no avatar tile template");
        return;
    }
    // The loop also ends when the pictures run out: with 3 sprites and addAvatars at 10 there are
    // 3 tiles.
    for (int i = 0; i < addAvatars && !sprites.empty(); ++i) {
        GameObject& tile = scene().instantiate(*avatarTemplate, std::nullopt, std::nullopt, &transform());
        tile.setActive(true);
        const int r = engine().random().range(0, static_cast<int>(sprites.size()));
        if (auto* image = tile.getComponent<ui::Image>()) image->sprite = sprites[r];
        // Taking the picture out of the pool is what prevents repeats. It also means the pool is
        // used up here and cannot fill a second reel.
        sprites.erase(sprites.begin() + r);
        tile.transform().setLocalScale(Vector3::one());
        // The first tile lands at 0 whatever the template's scale is; the later ones are spaced by
        // the first tile, whose scale has just been set to one.
        tile.transform().setLocalPosition({0, i * tileStep(), 0});
        avatars.push_back(&tile);
        lastAvatar = &tile;
    }
    avatarTemplate->setActive(false);
}

void ControlAvatars::reset() {
    GameManager& gm = GameManager::Instance();
    // Delayed calls of the previous search must go first. A cancelGame() still pending from
    // playerDisconnected() would otherwise close the new search.
    cancelInvoke();
    opponentActive = true;
    show(longTimeMessage, false);
    invoke(&ControlAvatars::showLongTimeMessage, kLongSearchSeconds);
    setRoomBackgroundTimeout(StaticStrings::photonDisconnectTimeout);
    setX(rightCoins, rightCoinsPos);
    setX(leftcoins, leftCoinsPos);
    setY(centerCoins, centerCoinsPos);
    setX(AvatarFrameMy, avatrLeftPos);
    setX(AvatarFrameOpponent, avatarRightPos);
    setY(vsText, vsTextpos);
    setAlpha(leftcoins, 1);
    setAlpha(rightCoins, 1);
    speed1 = speed;
    if (opponentNameText) opponentNameText->text.clear();
    foundPlayer = false;
    startedGame = false;
    // The tile gets its own picture back before the pointer to it is dropped; otherwise the last
    // opponent's face would keep turning in the reel.
    if (OpponentAvatar)
        if (auto* image = OpponentAvatar->getComponent<ui::Image>()) image->sprite = restoreSprite;
    OpponentAvatar = nullptr;
    playerRejected = false;
    changedAvatar = false;
    for (GameObject* tile : avatars) show(tile, true);
    show(rightCoins, true);
    show(leftcoins, true);
    show(matchPlayersCanvas, true);
    gm.readyToAnimateCoins = false;
    play(AvatarFrameMy, "MySelector");
    play(AvatarFrameOpponent, "OpponentSelector");
}

// Nothing moves once startedGame is set, and only reset() clears it. While the opponent is known,
// the stop is tested before the tiles move, so the tile that has reached 0 is caught at the start
// of the next frame.
void ControlAvatars::update() {
    if (startedGame) return;
    if (foundPlayer) {
        slowDown();
        if (OpponentAvatar && yOf(OpponentAvatar) <= 0) {
            stopReel();
            return;
        }
    }
    moveReel();
}

void ControlAvatars::slowDown() {
    // At a speed of 40 each frame takes off 0.2, so the reel needs about 185 frames to come down
    // to 3, and then it keeps that pace until the opponent's tile arrives.
    if (speed1 > 3.0f) speed1 -= speed / 200;
    // With a speed of 40 the swap comes once the reel is slower than 28, after about 60 frames.
    // changedAvatar makes it happen once per search, since a second swap would save the opponent's
    // picture as the one to restore.
    if (speed1 < 0.7f * speed && !changedAvatar) {
        changedAvatar = true;
        // The highest tile has the longest way down to y 0, which leaves the reel room to go on
        // slowing before it stops.
        OpponentAvatar = lastAvatar;
        if (auto* image = OpponentAvatar ? OpponentAvatar->getComponent<ui::Image>() : nullptr) {
            restoreSprite = image->sprite;
            const auto& picture = GameManager::Instance().avatarOpponent;
            image->sprite = picture ? spriteOf(picture) : noAvatarSprite;
        }
    }
    // A large base speed can take the last step past zero, and the reel would then stand still or
    // run upwards; a small positive speed still brings the tile to its stop.
    if (speed1 <= 0) speed1 = speed / 100;
}

// Moves the tiles in index order, and a tile that wraps becomes the new lastAvatar. For example,
// with tiles 100 apart and a speed of 40, tile 0 at -180 would reach -220, so it wraps. The top
// tile stands at 720 and has not moved yet, so tile 0 goes to 720 + 100 - 40 = 780; the old top
// tile then moves to 680 and the gap is still 100.
void ControlAvatars::moveReel() {
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        GameObject* tile = avatars[i];
        const float y = yOf(tile) - speed1;
        if (y >= kWrapBelow) {
            setY(tile, y);
            continue;
        }
        // The first tile lands above the previous top tile, which moves later in this frame.
        setY(tile, yOf(lastAvatar) + tileStep() - (i == 0 ? speed1 : 0));
        lastAvatar = tile;
        playSound(0);
    }
}

// Relies on update() having checked that OpponentAvatar is set, because its transform is used here
// without a test.
void ControlAvatars::stopReel() {
    GameManager& gm = GameManager::Instance();
    speed1 = 0;
    for (GameObject* tile : avatars) show(tile, false);
    playSound(1);
    // Has to follow the loop above, which hides the opponent's tile together with the others.
    show(OpponentAvatar, true);
    // The last step may have carried the tile below 0, so it is put exactly on the centre.
    OpponentAvatar->transform().setLocalPosition({0, 0, OpponentAvatar->transform().localPosition().z});
    if (opponentNameText) TextFixer::show(*opponentNameText, gm.nameOpponent.value_or(""));
    startedGame = true;
    // The opponent can leave while the reel is slowing, so the room is counted again before the
    // coins start.
    if (roomPlayerCount() < 2 || playerRejected) {
        playerDisconnected();
    } else {
        revealOpponent();
    }
    gm.readyToAnimateCoins = true;
}

void ControlAvatars::revealOpponent() {
    // Must run before the routine starts: it looks up the texts and images that countDownCoins()
    // writes to.
    coinsAnimate();
    play(AvatarFrameMy, "MySelectorMoveOut");
    play(AvatarFrameOpponent, "OpponentFrameMoveOut");
    play(vsText, "VsTextAnim");
    play(centerCoins, "CoinsCenter");
    play(leftcoins, "OppontentCoins");
    play(rightCoins, "MyCoinsA");
    startRoutine(countDownCoins(GameManager::Instance().payoutCoins));
}

void ControlAvatars::coinsAnimate() {
    oppontent = textOf(oppontentPayoutCoins);
    my = textOf(myPayoutCoins);
    center = textOf(centerPayoutCoins);
    opImage = imageOf(oppontentCoinImage);
    myImage = imageOf(myCoinImage);
    lc = imageOf(leftcoins);
    // These four faded to nothing in the previous count, and reset() restores only the two stake
    // objects themselves.
    for (GameObject* o : {oppontentPayoutCoins, myPayoutCoins, oppontentCoinImage, myCoinImage}) setAlpha(o, 1);
    writeStakes(shortCoinText(GameManager::Instance().payoutCoins), "0");
}

void ControlAvatars::writeStakes(const std::string& stakes, const std::string& pot) {
    if (oppontent) oppontent->text = stakes;
    if (my) my->text = stakes;
    if (center) center->text = pot;
}

// Both stakes shrink by the same step while the pot grows by twice that step. If stakeStep() gave
// 10 for a stake of 500, 50 steps would bring each stake to 0 and the pot to 1000.
Routine ControlAvatars::countDownCoins(int count) {
    co_await WaitForSeconds(2.0f);
    const int minus = stakeStep(count);
    long long current = count, pot = 0;
    playSound(2);
    float alpha = 1;
    for (int step = 0; step < kCountSteps; ++step) {
        alpha -= 0.02f;
        for (GameObject* o : {oppontentPayoutCoins, myPayoutCoins, oppontentCoinImage, myCoinImage}) setAlpha(o, alpha);
        current -= minus;
        pot += 2LL * minus;
        writeStakes(runningStakeText(current, count), runningPotText(pot, count));
        // Once the stake has reached zero the remaining steps run without a pause, so the pot and
        // the fade still complete all 50 steps.
        if (current > 0) co_await WaitForSeconds(0.04f);
    }
    if (center) center->text = finalPotText(pot, count);
    float opacity = 1.0f;
    // The emptied stake objects fade out in 20 steps of 0.05, and only then is this device
    // declared ready.
    for (int step = 0; step < 20; ++step) {
        opacity -= 0.05f;
        if (lc) lc->color = {1, 1, 1, opacity};
        if (auto* right = imageOf(rightCoins)) right->color.a = opacity;
        co_await WaitForSeconds(0.01f);
    }
    startGame();
}

void ControlAvatars::startGame() {
    const GameManager& gm = GameManager::Instance();
    setImReady(true);
    raiseMatchEvent(MatchEvent::Ready, readyMessage(gm.cueIndex, gm.cueTime));
    log::info("rooms: ready sent to the opponent");
    // The opponent may have left during the count. This is the last thing the coin routine does,
    // so stopping all routines in playerDisconnected() cuts off nothing that was still needed.
    if (roomPlayerCount() < 2) playerDisconnected();
}

void ControlAvatars::playerDisconnected() {
    // A coin count left running would reach startGame() and declare this device ready for a match
    // that is off.
    stopAllRoutines();
    show(rightCoins, false);
    show(leftcoins, false);
    show(cantPlayNowOppo, true);
    leaveMatchRoom();
    invoke(&ControlAvatars::cancelGame, kCloseAfterSeconds);
}

void ControlAvatars::cancelGame() {
    show(cantPlayNowOppo, false);
    show(matchPlayersCanvas, false);
    setRoomBackgroundTimeout(0);
}

// Hiding the control first prevents a second press during the delay. The decision itself is left
// to cancelGameInvoke().
void ControlAvatars::cancelMatching() {
    show(cancelGameButton, false);
    invoke(&ControlAvatars::cancelGameInvoke, kCancelDelaySeconds);
}

void ControlAvatars::cancelGameInvoke() {
    // An opponent may have turned up during the three seconds; the match then goes ahead and the
    // cancel is dropped.
    if (foundPlayer || roomPlayerCount() > 1) return;
    leaveMatchRoom();
    show(matchPlayersCanvas, false);
    setRoomBackgroundTimeout(0);
    setImReady(false);
}

void ControlAvatars::showLongTimeMessage() {
    // The call was scheduled 30 seconds earlier, so by now the opponent may be known or the screen
    // closed.
    if (!foundPlayer && gameObject().activeInHierarchy()) show(longTimeMessage, true);
}

void ControlAvatars::hideLongTimeMessage() { show(longTimeMessage, false); }

void ControlAvatars::hideMessageBubble() { play(messageBubble, "HideBubble"); }

// The flag and the time are set before the routine starts, because its loop reads both to decide
// whether to go on.
void ControlAvatars::opponentPaused() {
    waitingOpponentTime = StaticStrings::photonDisconnectTimeout;
    opponentActive = false;
    if (messageBubbleText) messageBubbleText->text = waitingText(waitingOpponentTime);
    play(messageBubble, "ShowBubble");
    startRoutine(updateMessageBubbleText());
}

// The countdown is not stopped directly: its loop sees opponentActive and ends after the wait it
// is in.
void ControlAvatars::opponentResumed() {
    cancelInvoke(&ControlAvatars::showLongTimeMessage);
    opponentActive = true;
    play(messageBubble, "HideBubble");
}

Routine ControlAvatars::updateMessageBubbleText() {
    const GameManager& gm = GameManager::Instance();
    do {
        co_await WaitForSeconds(2.0f);
        waitingOpponentTime -= 1;
        // The flag is read again after each wait, so that the countdown does not write over the
        // bubble once the opponent is gone.
        if (!gm.opponentDisconnected && messageBubbleText) messageBubbleText->text = waitingText(waitingOpponentTime);
    } while (waitingOpponentTime > 0 && !opponentActive && !gm.opponentDisconnected);
}

void ControlAvatars::onApplicationPause(bool paused) {
    raiseMatchEventNow(paused ? MatchEvent::MatchMakingPaused : MatchEvent::MatchMakingResumed, 1);
}

void ControlAvatars::playSound(std::size_t index) {
    // An object with fewer than three audio sources simply plays no sound for the missing ones.
    if (index < audioSources.size() && audioSources[index]) audioSources[index]->play();
}

void ControlAvatars::play(GameObject* object, const char* state) {
    if (auto* anim = object ? object->getComponent<Animator>() : nullptr) anim->play(state);
}

// Changes the alpha alone and keeps the colour. Only components on the object itself are touched,
// not those of its children.
void ControlAvatars::setAlpha(GameObject* object, float alpha) {
    if (!object) return;
    if (auto* image = object->getComponent<ui::Image>()) image->color.a = alpha;
    if (auto* text = object->getComponent<ui::Text>()) text->color.a = alpha;
}

void SetMyData::MatchPlayer() {
    const GameManager& gm = GameManager::Instance();
    if (name) TextFixer::show(*name, gm.nameMy.value_or(""));
    // Without an own picture the image keeps the sprite it already has.
    if (avatar && gm.avatarMy) avatar->sprite = spriteOf(gm.avatarMy);
    auto* screen = controlAvatars ? controlAvatars->getComponent<ControlAvatars>() : nullptr;
    if (screen) screen->reset();
}

void SetMyData::setBackButton(bool active) { show(backButton, active); }

}  // namespace pool::game
