// The winner screen and the in-match chat through the real scenes: the rematch rule, the leave
// message, the phrase list and the bubbles, with the room's events handed to the component.
#include "game/app/MatchCommand.h"
#include "game/net/MatchEvents.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/WinnerScene.h"
#include "game/screens/WinnerControllerScript.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using namespace engine;

// Holds one loaded scene and the WinnerControllerScript found in it. `saved` is filled by its
// member initialiser, so the state is copied before the constructor body sets the mode and the
// names; the destructor assigns that copy back over the data part of the singleton.
struct Screen {
    Engine engine;
    WinnerControllerScript* chat = nullptr;
    GameManagerData saved = GameManager::Instance();

    explicit Screen(const std::string& scene = "WinnerScene") {
        addEngineSystems(engine, EngineSetup{});
        registerMatchScenes(engine);
        // The state has to be in place before load(), because load() already runs the frames in
        // which the labels are filled: the tests read "Ann" and "Bob" back straight after
        // construction.
        GameManager& gm = GameManager::Instance();
        gm.offlineMode = false;
        gm.nameMy = "Ann";
        gm.nameOpponent = "Bob";
        gm.roomOwner = true;
        load(scene);
    }
    ~Screen() { static_cast<GameManagerData&>(GameManager::Instance()) = saved; }
    void load(const std::string& scene) {
        engine.scenes().loadScene(scene);
        engine.runFrame();
        engine.runFrame();
        // The old pointer belongs to the scene just replaced, so it is cleared before the search.
        // If the new scene has no such component it stays null, and send() must then not be
        // called.
        chat = nullptr;
        for (const auto& o : engine.scenes().activeScene().objects())
            if (auto* c = o->getComponent<WinnerControllerScript>()) chat = c;
    }
    void send(MatchEvent code, EventPayload payload) { chat->OnEvent(static_cast<std::uint8_t>(code), payload, 2); }
    // Folds visibility and text into one string, so a single comparison checks both. The bubble's
    // first child must carry the Text.
    std::string bubble(GameObject* b) const {
        if (!b->activeSelf()) return "<hidden>";
        return b->transform().child(0).gameObject().getComponent<ui::Text>()->text;
    }
    std::string sceneName() { return engine.scenes().activeScene().name(); }
    // Counts 60 frames to a second and drops any fraction of a frame: 2.5 becomes 150 frames.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.runFrame();
    }
};

// Call this before constructing a Screen, whose rematch button is decided from these values while
// the scene loads.
void stake(int payout, int coins, bool won = true) {
    GameManager& gm = GameManager::Instance();
    gm.payoutCoins = payout;
    gm.coinsCount = coins;
    gm.iWon = won;
}

// The prize is twice the payout, so 2500 reads "5k". Coins equal to the stake are enough for a
// rematch, and one coin less is not. Both screens live to the end of the test and are destroyed in
// reverse order, so the state saved by the first is the one written back last.
TEST(WinnerScreen, ShowsThePrizeAndOffersARematchOnlyToWhoCanPayTheStake) {
    stake(2500, 2500);
    Screen enough;
    EXPECT_TRUE(enough.chat->rematchButton->activeSelf());
    EXPECT_EQ(enough.chat->prizeText->text, "5k");
    EXPECT_EQ(enough.chat->myName->text, "Ann");
    EXPECT_EQ(enough.chat->oppoText->text, "Bob");
    EXPECT_FALSE(enough.chat->shareButton->activeSelf()) << "sharing is not built: the control is hidden";
    stake(2500, 2499);  // staked everything: the prize comes after the test
    Screen short_;
    EXPECT_FALSE(short_.chat->rematchButton->activeSelf());
}

// With 500 coins against a stake of 50 the player could pay, so only the disconnect flag can hide
// the button. Loading the screen also clears the flag, which keeps it from counting against the
// next match.
TEST(WinnerScreen, AnOpponentWhoLeftTheMatchCannotBeAskedForARematch) {
    stake(50, 500);
    GameManager::Instance().playerDisconnected = true;
    Screen screen;
    EXPECT_FALSE(screen.chat->rematchButton->activeSelf());
    EXPECT_FALSE(GameManager::Instance().playerDisconnected);
}

// The player can afford the stake here too, so the button goes because of the event and not for
// lack of coins.
TEST(WinnerScreen, TheOpponentLeavingForTheMenuSaysSoAndTakesTheRematchAway) {
    stake(50, 500);
    Screen screen;
    screen.send(MatchEvent::LeftToMenu, 1);
    EXPECT_EQ(screen.bubble(screen.chat->oppoMessageBubble), "Can't play right now");
    EXPECT_FALSE(screen.chat->rematchButton->activeSelf());
}

// The two orders of asking run in separate blocks, so the first Screen is gone before the second
// sets up its state. The scene name is read after a further frame each time, because the change of
// scene is given a frame to take effect.
TEST(WinnerScreen, RematchStartsWhenBothHaveAsked) {
    {
        stake(50, 500);
        Screen first;  // the opponent asks first, then this player
        first.send(MatchEvent::Rematch, 1);
        EXPECT_TRUE(first.chat->rematchRequest);
        EXPECT_EQ(first.bubble(first.chat->oppoMessageBubble), "I want to play again!");
        first.chat->sendRematchRequest();
        first.engine.runFrame();
        EXPECT_EQ(first.sceneName(), "GameScene");
    }
    {
        stake(50, 500);
        Screen second;  // this player asks first; the opponent's answer starts the match
        second.chat->sendRematchRequest();
        EXPECT_TRUE(second.chat->sentRematch);
        EXPECT_FALSE(second.chat->rematchButton->activeSelf());
        EXPECT_EQ(second.bubble(second.chat->myMessageBubble), "I want to play again!");
        // One frame passes before the check, so a match started by this player's request alone
        // would show up here.
        second.engine.runFrame();
        EXPECT_EQ(second.sceneName(), "WinnerScene");
        second.send(MatchEvent::Rematch, 1);
        second.engine.runFrame();
        EXPECT_EQ(second.sceneName(), "GameScene");
    }
}

// 100 coins do not cover the stake of 500. The request is still recorded in rematchRequest; only
// the bubble is held back.
TEST(WinnerScreen, ARematchRequestIsNotShownToWhoCannotPay) {
    stake(500, 100, false);
    Screen screen;
    screen.send(MatchEvent::Rematch, 1);
    EXPECT_TRUE(screen.chat->rematchRequest);
    EXPECT_EQ(screen.bubble(screen.chat->oppoMessageBubble), "<hidden>");
}

TEST(WinnerScreen, PhrasesOfOwnedPacksFollowTheFifteenFreeOnes) {
    stake(50, 500);
    // The owned packs are listed by quoted index, here 0 and 2. This must be set before the Screen
    // loads, since the list is counted right after.
    GameManager::Instance().ownedChats = ";'0';'2'";
    Screen screen;
    const auto& list = screen.chat->ChatMessagesList->transform();
    int buttons = 0;
    for (std::size_t i = 0; i < list.childCount(); ++i)
        if (list.child(i).gameObject().activeSelf()) ++buttons;
    // Fifteen free phrases plus 4 and 6 from the two owned packs make 25 active entries; inactive
    // children are not counted.
    EXPECT_EQ(buttons, 15 + 4 + 6);
    screen.send(MatchEvent::ChatPhrase, std::string("Nice shot!"));
    EXPECT_EQ(screen.bubble(screen.chat->oppoMessageBubble), "Nice shot!");
    screen.send(MatchEvent::ChatPhrase, 3);  // the wrong kind: dropped
    EXPECT_EQ(screen.bubble(screen.chat->oppoMessageBubble), "Nice shot!");
}

TEST(WinnerScreen, InTheMatchBothBubblesGo6SecondsAfterTheirLastPhrase) {
    stake(50, 500);
    GameManager::Instance().initPositions = std::vector<Vector3>(15, Vector3{0, 0, -0.24f});
    Screen match("GameScene");
    ASSERT_TRUE(match.chat);
    EXPECT_TRUE(match.chat->isGameScene);
    match.chat->SendMessageEvent("Hello!");
    match.seconds(4);
    // At 8 s in all, "Good luck" is 4 s old and still shows, although the 6 seconds of "Hello!"
    // ended at 6 s. At 10.5 s both last phrases are 6.5 s old and both bubbles are gone.
    match.chat->SendMessageEvent("Good luck");  // restarts the 6 seconds
    match.send(MatchEvent::ChatPhrase, std::string("Thanks"));
    match.seconds(4);
    EXPECT_EQ(match.bubble(match.chat->myMessageBubble), "Good luck");
    match.seconds(2.5f);
    EXPECT_EQ(match.bubble(match.chat->myMessageBubble), "<hidden>");
    EXPECT_EQ(match.bubble(match.chat->oppoMessageBubble), "<hidden>");
}

// Every phrase a player can send, of the free list and of every pack, fits the bubble it shows in.
TEST(WinnerScreen, EveryPhraseFitsItsBubble) {
    stake(50, 500);
    Screen screen;
    std::vector<std::string_view> phrases(StaticStrings::chatMessages.begin(), StaticStrings::chatMessages.end());
    for (const auto& pack : StaticStrings::chatMessagesExtended) phrases.insert(phrases.end(), pack.begin(), pack.end());
    for (std::string_view phrase : phrases) {
        SCOPED_TRACE(std::string(phrase));
        screen.send(MatchEvent::ChatPhrase, std::string(phrase));
        auto& text = *screen.chat->oppoMessageBubble->transform().child(0).gameObject().getComponent<ui::Text>();
        // Makes sure the bubble holds this phrase before it is measured; otherwise the sizes below
        // could belong to the phrase before it.
        ASSERT_EQ(text.text, phrase);
        const Vector3 box = text.getComponent<ui::RectTransform>()->sizeDelta;
        EXPECT_LE(text.preferredWidth(), box.x);
        EXPECT_LE(text.preferredHeight(), box.y);
    }
}

}  // namespace
}  // namespace pool::game
