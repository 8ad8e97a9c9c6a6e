// The match screen's controller in a headless scene: names, break messages, the shot clocks on the
// virtual clock, their expiry without a table side, and the bubble's spacing and countdown.

#include "MatchScreenFixture.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Image.h"
#include "platform/text/ArabicShaper.h"

namespace pool::game {
namespace {

using engine::Animator;
using engine::AudioSource;

class GameControllerScriptTest : public MatchScreenFixture {
  protected:
    // The name must belong to an object of the loaded scene that carries a ui::Image, so call
    // load() first.
    engine::ui::Image* imageOf(const char* name) {
        return engine.scenes().activeScene().find(name)->getComponent<engine::ui::Image>();
    }
    // The controller's first audio source is the shot clock's warning; at() throws if the list is
    // empty.
    AudioSource& warning() { return *controller->audioSources.at(0); }
    std::string bubbleState() { return screen.messageBubble->getComponent<Animator>()->currentState(); }
};

TEST_F(GameControllerScriptTest, OfflineShowsThePlayerNamesAndTintsThe2ndAvatarRed) {
    offline();
    load();
    EXPECT_EQ(textOf("Name1"), "Player 1");
    EXPECT_EQ(textOf("Name2"), "Player 2");
    EXPECT_EQ(imageOf("Avatar2")->color, engine::Color::red());
    EXPECT_EQ(imageOf("Avatar1")->color, engine::Color::white());
    // Offline, player 1 has the first turn, so clock 1 is the one running.
    EXPECT_EQ(controller->currentImage, 1);
}

TEST_F(GameControllerScriptTest, OnlineShowsBothPlayersWithTheirPicturesWhereTheyHaveOne) {
    GameManager& gm = GameManager::Instance();
    gm.nameMy = "Ann";
    gm.nameOpponent = "Rival";
    // The size of 7 by 5 marks this picture: the width alone tells whether an avatar on screen is
    // the local player's.
    gm.avatarMy = std::make_shared<engine::Image>(7, 5, engine::Color::blue());
    gm.roomOwner = true;
    load();
    auto* sceneAvatar2 = imageOf("Avatar2")->sprite.texture.get();
    EXPECT_EQ(textOf("Name1"), "Ann");
    EXPECT_EQ(textOf("Name2"), "Rival");
    ASSERT_TRUE(imageOf("Avatar1")->sprite.valid());
    EXPECT_EQ(imageOf("Avatar1")->sprite.texture->width(), 7);
    // No picture for the opponent: the scene's own stays.
    EXPECT_EQ(imageOf("Avatar2")->sprite.texture.get(), sceneAvatar2);
    // The local player's picture must not have landed on the opponent's side.
    EXPECT_NE(sceneAvatar2->width(), 7);
}

// Lets the Arabic cases start from text in logical order and compare with what stands in the
// bubble. The two options are part of the expectation: a bubble shaped with other settings could
// show a different string.
std::string shownArabic(std::string_view logical) {
    return text::shapeArabicLine(logical, {.tashkeel = false, .hinduNumbers = false});
}

// A case is who breaks and in which language; firstClock is 1 when the local player breaks and 2
// when the opponent does.
struct BreakCase {
    bool roomOwner;
    const char* language;
    std::string message;
    int firstClock;
};

class BreakMessageTest : public GameControllerScriptTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakMessageTest, TheBreakMessageFollowsWhoBreaksAndTheLanguage) {
    const BreakCase& c = GetParam();
    // State and language must be set before load(), because the break message is already up when
    // load() returns.
    GameManager::Instance().roomOwner = c.roomOwner;
    GameManager::Instance().nameOpponent = "Rival";
    setLanguage(c.language);
    load();
    EXPECT_EQ(bubble(), c.message);
    EXPECT_EQ(controller->currentImage, c.firstClock);
    EXPECT_EQ(bubbleState(), "ShowBubble");
}

// In the opponent's Arabic case the name and the phrase are joined before shaping, since the order
// on screen belongs to the whole line, not to its parts.
INSTANTIATE_TEST_SUITE_P(
    AllCases, BreakMessageTest,
    ::testing::Values(BreakCase{true, "English", "You are breaking, good luck", 1},
                      // Arabic is shown shaped, in the order it stands on screen.
                      BreakCase{true, "Arabic", shownArabic(StaticStrings::youAreBreaking_Arabic), 1},
                      BreakCase{false, "English", "Rival is breaking", 2},
                      BreakCase{false, "Arabic",
                                shownArabic("Rival " + std::string(StaticStrings::opponentIsBreaking_Arabic)), 2},
                      // Anything but the exact word "Arabic" is English.
                      BreakCase{true, "arabic", "You are breaking, good luck", 1}));

// The fill is the share of the 60 seconds left: 0.5 after 30 s, about 0.24 after 45.5 s, which is
// under the quarter that starts the warning, and 0 after 60.
TEST_F(GameControllerScriptTest, OfflineTheRunningClockEmptiesInSixtySecondsAndWarnsOnceBelowAQuarter) {
    offline();
    load();
    runSeconds(30);
    EXPECT_NEAR(screen.clock1->fillAmount, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(screen.clock2->fillAmount, 1);
    EXPECT_FALSE(warning().isPlaying());
    runSeconds(15.5f);  // just below a quarter
    EXPECT_TRUE(controller->timeSoundsStarted);
    EXPECT_TRUE(warning().isPlaying());
    // Silencing the sound by hand makes a second start visible: if the controller played it again
    // during the next five seconds, isPlaying() would be true.
    warning().stop();
    runSeconds(5);
    EXPECT_FALSE(warning().isPlaying()) << "the warning sounds once per turn";
    EXPECT_FALSE(GameManager::Instance().stopTimer);
    // This brings the total to 30 + 15.5 + 5 + 10 = 60.5 seconds, just past the end of the clock.
    runSeconds(10);
    EXPECT_FLOAT_EQ(screen.clock1->fillAmount, 0);
    EXPECT_TRUE(GameManager::Instance().stopTimer);
}

TEST_F(GameControllerScriptTest, OnlineTheLocalClockAddsTheCueTimeAndTheOpponentClockNeverSounds) {
    GameManager& gm = GameManager::Instance();
    gm.roomOwner = true;
    gm.cueTime = 10;
    gm.opponentCueTime = 0;
    load();
    // The clock lasts 60 + 10 = 70 seconds here. The checks at 69.8 and 70.2 stand on either side
    // of that limit.
    runSeconds(69.8f);
    EXPECT_FALSE(gm.stopTimer);
    EXPECT_FLOAT_EQ(controller->playerTime, 70);
    runSeconds(0.4f);
    EXPECT_TRUE(gm.stopTimer) << "70 seconds with a cue of time 10";

    controller->resetTimers(2, false);
    // With no cue time for the opponent, 55 of 60 seconds leave a fill of about 0.08. That is well
    // below the quarter at which the local clock warns, so silence here comes from whose clock it
    // is.
    runSeconds(55);
    EXPECT_LT(screen.clock2->fillAmount, 0.25f);
    EXPECT_FALSE(controller->timeSoundsStarted);
    EXPECT_FALSE(warning().isPlaying());
}

TEST_F(GameControllerScriptTest, AStoppedClockKeepsItsFillAndANewTurnFillsBothAgain) {
    offline();
    load();
    runSeconds(12);
    // Setting the flag from outside is enough to freeze the clock; the fill is read after it and
    // must be the same ten seconds later.
    GameManager::Instance().stopTimer = true;
    float fill = screen.clock1->fillAmount;
    runSeconds(10);
    EXPECT_FLOAT_EQ(screen.clock1->fillAmount, fill);
    // Clock 2 has not run yet and is still full, so it is lowered by hand; otherwise its fill of 1
    // after resetTimers() would prove nothing.
    screen.clock2->fillAmount = 0.3f;
    controller->resetTimers(2, false);
    EXPECT_FLOAT_EQ(screen.clock1->fillAmount, 1);
    EXPECT_FLOAT_EQ(screen.clock2->fillAmount, 1);
    EXPECT_EQ(controller->currentImage, 2);
    EXPECT_FALSE(GameManager::Instance().stopTimer);
    runSeconds(6);
    EXPECT_FLOAT_EQ(screen.clock1->fillAmount, 1);
    // Six of 60 seconds are gone, 1 - 6/60 = 0.9, while clock 1 stays full because the turn is no
    // longer its own.
    EXPECT_NEAR(screen.clock2->fillAmount, 0.9f, 0.01f);
}

TEST_F(GameControllerScriptTest, OfflineExpiryOfClock1JudgesAnEmptyTurnWithoutATableSide) {
    offline();
    load();
    GameManager& gm = GameManager::Instance();
    // Put up by hand so that the check after the expiry can see it taken away.
    ballHand->setActive(true);
    // At 45.5 seconds the warning is sounding; the next 15 carry the clock past 60, where the
    // expiry must leave it silent.
    runSeconds(45.5f);
    ASSERT_TRUE(warning().isPlaying());
    runSeconds(15);
    // The foul that passes the turn is marked; with no cue controller nobody takes the turn, so
    // the clock stays stopped at empty.
    EXPECT_TRUE(gm.wasFault);
    EXPECT_TRUE(gm.stopTimer);
    EXPECT_FALSE(warning().isPlaying());
    EXPECT_FALSE(ballHand->activeSelf());
    EXPECT_EQ(bubble(), "You ran out of time");
    // Three more seconds show that nothing refills the clock or starts a new turn on its own.
    runSeconds(3);
    EXPECT_FLOAT_EQ(screen.clock1->fillAmount, 0);
}

TEST_F(GameControllerScriptTest, OfflineExpiryOfClock2AlsoPassesTheTurnWithAFoul) {
    offline();
    load();
    // Offline, clock 2 is judged like clock 1, with a foul and the "You ran out of time" message,
    // whereas online its expiry names the opponent and marks no foul.
    controller->resetTimers(2, false);
    runSeconds(61);
    EXPECT_TRUE(GameManager::Instance().wasFault);
    EXPECT_TRUE(GameManager::Instance().stopTimer);
    EXPECT_EQ(bubble(), "You ran out of time");
}

TEST_F(GameControllerScriptTest, OnlineExpiryOfTheOpponentClockNamesTheOpponentAndWaitsForItsDevice) {
    GameManager& gm = GameManager::Instance();
    gm.nameOpponent = "Rival";
    load();  // not the room owner: the opponent breaks, its clock runs
    ASSERT_EQ(controller->currentImage, 2);
    runSeconds(61);
    EXPECT_TRUE(gm.stopTimer);
    // The expiry stops the clock and is announced, but this device marks no foul for the other
    // player.
    EXPECT_FALSE(gm.wasFault);
    EXPECT_EQ(bubble(), "Rival ran out of time");
}

TEST_F(GameControllerScriptTest, ANewTurnShowsItsMessageOnlyWhereTheGameShowsOne) {
    offline();
    load();
    // Messages are kept six seconds apart, so each wait of 7 lets the next one go up at once;
    // without it the bubble would still hold the earlier text when it is read.
    runSeconds(7);
    controller->resetTimers(2, true);
    EXPECT_EQ(bubble(), "Player 2 turn");
    runSeconds(7);
    controller->resetTimers(1, true);
    EXPECT_EQ(bubble(), "Player 1 turn");
    runSeconds(7);
    controller->resetTimers(2, false);
    // A message that had merely been queued would be up by now, so the unchanged text means none
    // was asked for.
    runSeconds(7);
    EXPECT_EQ(bubble(), "Player 1 turn");

    // Clearing the flag in the running scene takes the same controller to its online wording, with
    // no second load.
    GameManager::Instance().offlineMode = false;
    controller->resetTimers(2, true);
    runSeconds(7);
    EXPECT_EQ(bubble(), "Player 1 turn") << "online the opponent's turn has no message";
    controller->resetTimers(1, true);
    EXPECT_EQ(bubble(), "It's your turn");
}

// Seen in a window: a long message ran out of the bubble on both sides.
TEST_F(GameControllerScriptTest, TheLongestMessagesStayInsideTheBubble) {
    offline();
    load();
    for (const std::string message : {std::string("Guest800363 disconnected from room"),
                                      std::string("Guest800363 failed to hit striped ball"),
                                      std::string("No balls hit the ray after first contact")}) {
        SCOPED_TRACE(message);
        // Waiting out the spacing puts each message up at once, so the sizes below are measured on
        // this text and not on the one before.
        runSeconds(7);
        controller->showMessage(message);
        engine::ui::Text& text = *screen.bubbleText;
        ASSERT_EQ(text.text, message);
        const engine::Vector3 box = text.getComponent<engine::ui::RectTransform>()->sizeDelta;
        // Both directions are checked, since a text that fits across can still be too tall for the
        // box.
        EXPECT_LE(text.preferredWidth(), box.x);
        EXPECT_LE(text.preferredHeight(), box.y);
    }
}

TEST_F(GameControllerScriptTest, MessagesComeSixSecondsApartAndTheLastOfABurstStays) {
    offline();
    load();  // the break message is up now
    const std::string first = bubble();
    // The break message goes up at 0 s and the two fouls are asked for at 1 s and 2 s. At 5.9 s
    // the first text still stands; by 6.1 s both fouls have gone up and the later one remains.
    runSeconds(1);
    controller->showMessage("first foul");
    runSeconds(1);
    controller->showMessage("second foul");
    runSeconds(3.9f);
    EXPECT_EQ(bubble(), first);
    runSeconds(0.2f);
    EXPECT_EQ(bubble(), "second foul") << "both went up in the same frame, the later one last";
    EXPECT_EQ(bubbleState(), "ShowBubble");
    // The bubble hides about five seconds after a message goes up, counted here from the fouls at
    // about 6 s, so the change falls between the next two checks.
    runSeconds(4.9f);
    EXPECT_EQ(bubbleState(), "ShowBubble");
    runSeconds(0.2f);
    EXPECT_EQ(bubbleState(), "HideBubble");
    // Long after the last message, the next one shows at once.
    runSeconds(2);
    controller->showMessage("now");
    EXPECT_EQ(bubble(), "now");
}

TEST_F(GameControllerScriptTest, TheWaitingMessageCountsDownEveryTwoSecondsAndStaysUp) {
    offline();
    load();
    GameManager& gm = GameManager::Instance();
    gm.opponentActive = false;
    runSeconds(7);
    controller->showMessage("Waiting for your opponent 45");
    EXPECT_EQ(bubble(), "Waiting for your opponent 45");
    // Steps come about every 2 s after the message. The extra 0.05 puts the reading just after a
    // step: 44 at 2.05 s, then 41 at 8.05 s, after three more steps.
    runSeconds(2.05f);
    EXPECT_EQ(bubble(), "Waiting for your opponent 44");
    runSeconds(6);
    EXPECT_EQ(bubble(), "Waiting for your opponent 41");
    EXPECT_EQ(bubbleState(), "ShowBubble") << "the waiting message is not hidden after 5 seconds";
    // The opponent is back: the countdown stops after its next step.
    gm.opponentActive = true;
    // The step due at 10 s is already on its way and still takes 41 to 40. Had the countdown gone
    // on, the six seconds after it would have brought it to 37.
    runSeconds(2);
    EXPECT_EQ(bubble(), "Waiting for your opponent 40");
    runSeconds(6);
    EXPECT_EQ(bubble(), "Waiting for your opponent 40");
}

TEST_F(GameControllerScriptTest, TheCountdownLeavesTheDisconnectionNoticeAlone) {
    offline();
    load();
    GameManager& gm = GameManager::Instance();
    gm.opponentActive = false;
    runSeconds(7);
    controller->showMessage("Waiting for your opponent 45");
    runSeconds(2.05f);
    // The text is written directly, not through showMessage(), so it replaces the waiting message
    // at once. The steps due at about 4 s and 6 s then meet a text that is not theirs and must not
    // change it.
    screen.bubbleText->text = "Rival disconnected from room";
    runSeconds(4);
    EXPECT_EQ(bubble(), "Rival disconnected from room");
    // The same must hold once the opponent is marked as disconnected.
    gm.opponentDisconnected = true;
    runSeconds(4);
    EXPECT_EQ(bubble(), "Rival disconnected from room");
}

TEST_F(GameControllerScriptTest, TheCountdownEndsAtZero) {
    offline();
    load();
    GameManager::Instance().opponentActive = false;
    runSeconds(7);
    controller->showMessage("Waiting for your opponent 45");
    // Going from 45 to 0 takes 45 steps of 2 s, or 90 s. The other 5 s leave time for two more
    // steps, which would show a number below zero if the countdown did not end.
    runSeconds(95);
    EXPECT_EQ(bubble(), "Waiting for your opponent 0");
    EXPECT_FLOAT_EQ(controller->waitingOpponentTime, 0);
}

}  // namespace
}  // namespace pool::game
