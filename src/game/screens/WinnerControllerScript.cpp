/*
 * Runs the winner screen after a match and, when isGameScene is set, the chat phrases and bubbles
 * of the match scene. Room events are subscribed in awake; start then fills the winner screen and
 * builds the phrase buttons. A tapped phrase goes to the opponent as a match event and also
 * appears in the player's own bubble. A rematch needs a request from both sides, tracked by
 * sentRematch and rematchRequest. Both ways out, rematch and menu, load a scene, drop the event
 * subscription and reset the match data, but only the menu path leaves the room.
 */
#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "game/screens/WinnerControllerScript.h"

#include "game/ads/ShowAd.h"
#include "platform/social/SocialPlatform.h"
#include "game/screens/YouWinMessageChangeSprite.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "game/table/CueController.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr float kGameSceneBubbleSeconds = 6.0f;
constexpr float kPhraseGap = 8;

std::string preference(const Component& c, std::string_view key, std::string_view fallback) {
    auto* storage = c.engine().system<StorageSystem>();
    return storage ? storage->preferences().getString(key, fallback) : std::string(fallback);
}

// Only the first child's subtree is searched, so bubbles and phrase buttons must keep their label
// there.
ui::Text* firstChildText(GameObject* object) {
    if (!object || object->transform().childCount() == 0) return nullptr;
    return object->transform().child(0).gameObject().getComponentInChildren<ui::Text>(true);
}

// Without a picture the image keeps the sprite it already has.
void showPicture(ui::Image* image, const std::shared_ptr<Image>& picture) {
    if (image && picture) image->sprite = Sprite::of(Texture::fromImage(*picture));
}

}  // namespace

void WinnerControllerScript::awake() {
    // The handler captures this, so the subscription must end before the component goes; onDestroy
    // sees to that.
    roomEvents.subscribe([this](std::uint8_t code, const EventPayload& content, int sender) {
        OnEvent(code, content, sender);
    });
}

void WinnerControllerScript::onDestroy() { removeOnEventCall(); }

// Can run more than once: startRematch and loadMenuScene call it, and onDestroy calls it again.
void WinnerControllerScript::removeOnEventCall() { roomEvents.unsubscribe(); }

void WinnerControllerScript::start() {
    GameManager& gm = GameManager::Instance();
    // Sounds are chosen by component order on this object: index 0 plays for a win, index 1 for a
    // loss.
    audioSources = gameObject().getComponents<AudioSource>();
    if (gm.playerDisconnected) {
        // The flag is used up here, in the match scene too, so one disconnection doesn't affect a
        // later start.
        gm.playerDisconnected = false;
        if (!isGameScene && rematchButton) rematchButton->setActive(false);
    }
    if (!isGameScene) startWinnerScreen();
    buildPhraseButtons();
}

void WinnerControllerScript::startWinnerScreen() {
    GameManager& gm = GameManager::Instance();
    setRoomBackgroundTimeout(0);
    // Tested before the prize is credited: a winner who staked everything gets no rematch.
    if (gm.payoutCoins > gm.coinsCount && rematchButton) rematchButton->setActive(false);
    if (reardShareText) reardShareText->text = "+" + std::to_string(StaticStrings::rewardCoinsForShareViaFacebook);
    if constexpr (StaticStrings::showAdOnGameOverScene) showFullScreenAd();
    // Sharing needs a Facebook login; share() makes the same test again before it opens anything.
    if (shareButton && preference(*this, "LoggedType", "") != "Facebook") shareButton->setActive(false);
    rematchRequest = false;
    sentRematch = false;
    reportMatchResult(gm.iWon);  // the room service books the payout once both devices agree
    if (gm.iWon) {
        playOn(myObject, "WinnerOpponentAnimation");
        playSound(0);
        // The winner is credited twice the stake: for a stake of 500, 1000 coins, the amount
        // prizeText shows in short form.
        addPrize(2 * gm.payoutCoins);
    } else {
        playOn(opponentObject, "WinnerOpponentAnimation");
        playSound(1);
    }
    showPicture(myImage, gm.avatarMy);
    showPicture(oppoImage, gm.avatarOpponent);
    if (myName) TextFixer::show(*myName, gm.nameMy.value_or(""));
    if (oppoText) TextFixer::show(*oppoText, gm.nameOpponent.value_or(""));
    if (prizeText) prizeText->text = shortCoinText(2LL * gm.payoutCoins);
}

void WinnerControllerScript::buildPhraseButtons() {
    const bool arabic = isArabic(engine());
    for (std::string_view phrase : arabic ? StaticStrings::chatMessages_Arabic : StaticStrings::chatMessages)
        addPhraseButton(std::string(phrase));
    const GameManager& gm = GameManager::Instance();
    const auto& packs = arabic ? StaticStrings::chatMessagesExtended_Arabic : StaticStrings::chatMessagesExtended;
    for (std::size_t pack = 0; pack < packs.size(); ++pack) {
        // The pack's index is also its ownership number, so the English and Arabic lists must keep
        // their packs in the same order.
        if (!gm.ownsChatPack(static_cast<std::int32_t>(pack))) continue;
        for (std::string_view phrase : packs[pack]) addPhraseButton(std::string(phrase));
    }
}

void WinnerControllerScript::addPhraseButton(const std::string& phrase) {
    if (!ChatMessageButtonTemplate || !ChatMessagesList) return;
    GameObject& button =
        scene().instantiate(*ChatMessageButtonTemplate, std::nullopt, std::nullopt, &ChatMessagesList->transform());
    button.transform().setLocalScale(Vector3::one());
    // The copy is switched on explicitly, so the template itself can stay inactive in the scene.
    button.setActive(true);
    // The list grows downwards, one phrase under the other, and scrolls when it is long.
    if (auto* rect = button.getComponent<ui::RectTransform>()) {
        // The counter runs on across the basic phrases and the owned packs, giving one continuous
        // column. With a button height of 40, row 2 sits at -2 * (40 + 8) = -96 and the list grows
        // to 3 * 48 = 144.
        const int row = phraseButtons_++;
        rect->setAnchoredPosition({0, -row * (rect->sizeDelta.y + kPhraseGap)});
        if (auto* list = ChatMessagesList->getComponent<ui::RectTransform>())
            list->sizeDelta.y = (row + 1) * (rect->sizeDelta.y + kPhraseGap);
    }
    if (ui::Text* label = firstChildText(&button)) TextFixer::show(*label, phrase);
    // The phrase is captured by value because the string passed in is a temporary that is gone by
    // the time of the click.
    if (auto* control = button.getComponent<ui::Button>())
        control->onClick.addListener([this, phrase] { SendMessageEvent(phrase); });
}

void WinnerControllerScript::sendMessageButton() {
    playOn(ChatMessagesObject, "showMessagesDialog");
    messageDialogVisible = true;
}

// The argument is the phrase's text, not a number: the same string is sent as the payload and
// shown in the bubble.
void WinnerControllerScript::SendMessageEvent(const std::string& index) {
    raiseMatchEvent(MatchEvent::ChatPhrase, index);
    playOn(ChatMessagesObject, "hideMessageDialog");
    messageDialogVisible = false;
    showBubble(myMessageBubble, index);
    if (isGameScene) {
        // Dropping the pending hide restarts the full 6 seconds. Otherwise a phrase sent 4 seconds
        // after another would vanish after 2. On the winner screen no hide is scheduled, so the
        // bubble stays.
        cancelInvoke(&WinnerControllerScript::hideMyMessageBubble);
        invoke(&WinnerControllerScript::hideMyMessageBubble, kGameSceneBubbleSeconds);
    }
}

void WinnerControllerScript::OnEvent(std::uint8_t eventcode, const EventPayload& content, int senderid) {
    (void)senderid;
    GameManager& gm = GameManager::Instance();
    switch (static_cast<MatchEvent>(eventcode)) {
        case MatchEvent::ChatPhrase: {
            auto phrase = payloadAs<std::string>(eventcode, content);
            // A payload that can't be read as a string is dropped without touching the bubble.
            if (!phrase) return;
            showBubble(oppoMessageBubble, *phrase);
            if (isGameScene) {
                cancelInvoke(&WinnerControllerScript::hideOppoMessageBubble);
                invoke(&WinnerControllerScript::hideOppoMessageBubble, kGameSceneBubbleSeconds);
            }
            return;
        }
        case MatchEvent::LeftToMenu:
            // With the opponent gone nobody can answer a rematch request, so the button goes too.
            if (rematchButton) rematchButton->setActive(false);
            showBubble(oppoMessageBubble, std::string(StaticStrings::cantPlayRightNow));
            return;
        case MatchEvent::Rematch:
            if (isGameScene) return;  // a rematch belongs to the winner screen
            // This side has already asked, so the opponent's request completes the pair. If both
            // ask before hearing from each other, each device starts on the other's event.
            if (sentRematch) {
                startRematch();
                return;
            }
            // The request is remembered even when the coins don't cover the stake; only the bubble
            // depends on them.
            rematchRequest = true;
            if (gm.coinsCount >= gm.payoutCoins)
                showBubble(oppoMessageBubble, std::string(StaticStrings::IWantPlayAgain));
            return;
        default: return;
    }
}

void WinnerControllerScript::sendRematchRequest() {
    // The first to ask only waits: the flag is set for OnEvent to find, and the button is hidden
    // so the request isn't repeated.
    if (!rematchRequest) {
        sentRematch = true;
        raiseMatchEvent(MatchEvent::Rematch, 1);
        showBubble(myMessageBubble, std::string(StaticStrings::IWantPlayAgain));
        if (rematchButton) rematchButton->setActive(false);
        return;
    }
    // The answer must still be sent, because the opponent's device starts its own rematch only
    // when this event arrives.
    raiseMatchEvent(MatchEvent::Rematch, 1);
    if (rematchButton) rematchButton->setActive(false);
    startRematch();
}

void WinnerControllerScript::startRematch() {
    GameManager::Instance().resetAllData();
    engine().scenes().loadScene("GameScene");
    removeOnEventCall();
}

void WinnerControllerScript::loadMenuScene() {
    GameManager& gm = GameManager::Instance();
    // Read before resetAllData at the end, since the choice of advertisement and the leaving event
    // both depend on it.
    const bool online = !gm.offlineMode;
    if (!online && StaticStrings::showAdWhenLeaveGame) showFullScreenAd();
    engine().scenes().loadScene(kMenuScene);
    setRoomBackgroundTimeout(0);
    // Has to go out before leaveMatchRoom, while this player is still in the room; the opponent's
    // screen reacts by hiding its rematch button.
    if (online) raiseMatchEventNow(MatchEvent::LeftToMenu, 1);
    removeOnEventCall();
    if (gm.cueController) gm.cueController->removeOnEventCall();
    leaveMatchRoom();
    clearRoomOwner();
    // Comes last because the steps above still use the manager's match data, the cue controller
    // pointer among them.
    gm.resetAllData();
}

void WinnerControllerScript::share() {
    if (preference(*this, "LoggedType", "") != "Facebook") return;
    auto* social = engine().system<platform::social::SocialPlatform>();
    if (!social) return log::info("winner screen: no social network to share with");
    platform::social::ShareParams link{StaticStrings::facebookShareLinkAndroid(),
                                       std::string(StaticStrings::facebookShareLinkTitle), ""};
    // The share result can arrive after this screen is gone. The weak pointer has then expired,
    // and the callback returns without using this.
    social->shareLink(link, [alive = std::weak_ptr<int>(shareAlive_), this](const platform::social::ShareResult& r) {
        if (alive.lock()) ShareCallback({r.cancelled, r.error, r.postId});
    });
}

void WinnerControllerScript::ShareCallback(const ShareResult& result) {
    if (result.cancelled || !result.error.empty()) {
        log::info("ShareLink Error: {}", result.cancelled ? std::string("cancelled") : result.error);
        return;
    }
    if (!result.postId.empty()) {
        log::info("ShareLink post: {}", result.postId);
        return;
    }
    claimShareReward();
    log::info("ShareLink success!");
}

void WinnerControllerScript::hideOppoMessageBubble() {
    if (oppoMessageBubble) oppoMessageBubble->setActive(false);
}

void WinnerControllerScript::hideMyMessageBubble() {
    if (myMessageBubble) myMessageBubble->setActive(false);
}

void WinnerControllerScript::showBubble(GameObject* bubble, const std::string& text) {
    if (!bubble) return;
    bubble->setActive(true);
    if (ui::Text* label = firstChildText(bubble)) TextFixer::show(*label, text);
}

void WinnerControllerScript::playOn(GameObject* panel, const char* state) {
    if (auto* anim = panel ? panel->getComponent<Animator>() : nullptr) anim->play(state);
}

void WinnerControllerScript::playSound(std::size_t index) {
    // An index without a sound source is ignored, so an object with fewer sounds simply stays
    // silent.
    if (index < audioSources.size() && audioSources[index]) audioSources[index]->play();
}

}  // namespace pool::game
