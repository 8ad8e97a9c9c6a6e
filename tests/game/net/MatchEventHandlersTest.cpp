// The in-match events as the other device receives them: each code against the cue's handler in
// the turn state it belongs to, through a real headless match scene of an online match.
#include "game/app/MatchCommand.h"
#include "game/net/BackgroundNotice.h"
#include "game/net/MatchEvents.h"
#include "game/net/MatchRoom.h"
#include "game/scenes/GameScene.h"
#include "game/screens/PhotonChatListener2.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "game/table/CueController.h"
#include "game/table/MatchObserver.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/ui/Text.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using namespace engine;

// Collects what the cue reports to its observer, in order, so that a test can check messages,
// fouls, rests and the banner without drawing anything. It is attached after the scene's first
// frame, so nothing reported earlier is in it.
struct Heard : MatchObserver {
    std::vector<std::string> messages;
    std::vector<std::string> fouls;
    int rests = 0;
    // Empty until a banner is reported: a comparison with false therefore fails when no banner
    // came at all, not only when the wrong side won.
    std::optional<bool> banner;
    void onMessage(const std::string& text) override { messages.push_back(text); }
    void onFoulReceived(const std::string& foul) override { fouls.push_back(foul); }
    void onRest() override { ++rests; }
    void onBanner(bool shooterWon) override { banner = shooterWon; }
    bool said(const std::string& text) const { return std::find(messages.begin(), messages.end(), text) != messages.end(); }
};

// Five balls to a row in three rows, 0.4 apart, by the remainder and the integer quotient of the
// index: ball 7 lies at x = 2.0 + 0.4 * 2 = 2.8 and y = -1.5 + 0.4 * 1 = -1.1. The grid is no real
// triangle, but no two balls share a place.
std::vector<Vector3> rackOfFifteen() {
    std::vector<Vector3> rack;
    for (int i = 0; i < 15; ++i) rack.push_back({2.0f + 0.4f * (i % 5), -1.5f + 0.4f * (i / 5), -0.24f});
    return rack;
}

/// An online match scene without a room: the events are handed to the cue as the room would.
struct OnlineMatch {
    Engine engine;
    Heard heard;
    // Null until the constructor has run the scene's first frame, which is what makes
    // GameManager's cue controller available.
    CueController* cue = nullptr;

    /// `inFirstFrame`: an event the room hands over in the scene's first frame, before it starts.
    explicit OnlineMatch(bool onTurn, std::optional<MatchEvent> inFirstFrame = {}) {
        addEngineSystems(engine, EngineSetup{});
        registerMatchScenes(engine);
        GameManager& gm = GameManager::Instance();
        // GameManager is one instance for the whole process, so it is reset before this match's
        // values are set; in the other order the reset could wipe them. It also means that a
        // second OnlineMatch in the same test takes over the state of the first.
        gm.resetAllData();
        gm.offlineMode = false;
        gm.roomOwner = onTurn;  // the room's creator breaks
        gm.tableNumber = 2;
        gm.nameOpponent = "Bob";
        gm.initPositions = rackOfFifteen();
        // The rack counts as already received, so a match that does not own the room has balls to
        // lay without any rack event being sent.
        gm.receivedInitPositions = true;
        engine.scenes().loadScene(std::string(kGameScene));
        // Must be posted before the first frame runs, because that frame both handles the queue
        // and starts the components.
        if (inFirstFrame) deliverInTheFirstFrame(*inFirstFrame);
        engine.runFrame();
        cue = GameManager::Instance().cueController;
        // Attached before beginMatch so that what the start of the match reports, such as the
        // break message, is heard too.
        cue->observer = &heard;
        cue->beginMatch();  // both tables are laid: the room service starts the match
    }
    // The singleton outlives the match, so the online mode and the opponent's name are taken back
    // here; otherwise the next test in the process would begin with them.
    ~OnlineMatch() {
        GameManager& gm = GameManager::Instance();
        gm.resetAllData();
        gm.offlineMode = true;
        gm.nameOpponent.reset();
    }
    /// Queued as the room client queues what it receives: handled after the scene is built and
    /// before its components start (the cue is not GameManager's cue controller yet).
    void deliverInTheFirstFrame(MatchEvent code) {
        // The code is captured by value because the closure runs in a later runFrame, when the
        // parameter is gone. A failed ASSERT inside leaves only the closure: the constructor goes
        // on and the test still reports the failure.
        engine.mainThread().post([this, code] {
            GameObject* cueBall = engine.scenes().activeScene().findIncludingInactive("WhiteBall");
            ASSERT_NE(cueBall, nullptr);
            cueBall->getComponent<CueController>()->OnEvent(static_cast<std::uint8_t>(code), 1, 2);
        });
    }
    // Calls the handler directly, without the queue, as if actor 2, the opponent, had sent the
    // event. Its immediate effects can be checked on the next line; whatever is delayed needs
    // frames().
    void send(MatchEvent code, EventPayload payload = {}) { cue->OnEvent(static_cast<std::uint8_t>(code), payload, 2); }
    // The tests count 60 frames as one second, so 30 frames stand for half a second of match time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    Vector3 cuePosition() const { return cue->cue->transform().position(); }
};

// Builds an array of the size the replay takes: three vectors for each of 16 balls, with the
// position first. Ball 2 is at index 6 with y = -2.0 + 0.25 * 2 = -1.5. The other two vectors of
// each ball keep their default. The x given marks the array, so a test can tell which one the
// balls ended on.
std::vector<Vector3> ballStates(float x) {
    std::vector<Vector3> states(48);
    for (int i = 0; i < 16; ++i) states[3 * i] = {x, -2.0f + 0.25f * i, -0.24f};
    return states;
}

TEST(MatchEventHandlers, VerdictAndHandOffActOnlyInTheirTurnState) {
    {
        OnlineMatch watcher(false);
        watcher.send(MatchEvent::BallsStopped);  // 10 is for the shooter
        // The flag is still false because the watcher ignores the code, not because a verdict is
        // pending: the shooter below sets it at once with the same event.
        EXPECT_FALSE(GameManager::Instance().ballsStriked);
        const Vector3 before = watcher.cuePosition();
        watcher.send(MatchEvent::KeepWatching, Vector3{1, 1, before.z});
        EXPECT_EQ(watcher.cuePosition(), (Vector3{1, 1, before.z}));
        EXPECT_FALSE(watcher.cue->isServer);
        // The hand-off turns the watcher into the player on turn, so from here on this match would
        // answer events as the shooter does.
        watcher.send(MatchEvent::YourTurn, Vector3{0.5f, 0.5f, before.z});
        EXPECT_TRUE(watcher.cue->isServer);
    }
    {
        OnlineMatch shooter(true);
        const Vector3 before = shooter.cuePosition();
        shooter.send(MatchEvent::KeepWatching, Vector3{1, 1, before.z});  // 12 is for the watcher
        EXPECT_EQ(shooter.cuePosition(), before);
        EXPECT_TRUE(shooter.cue->isServer);
        // No ball was ever struck, so all are at rest and the verdict comes within the call
        // itself, without a frame.
        shooter.send(MatchEvent::BallsStopped);
        EXPECT_TRUE(GameManager::Instance().ballsStriked) << "the referee judged the (empty) break";
    }
}

// The watcher hides the cue while the other's shot runs (the break, say); when the turn comes to it,
// the player sees its own cue again, not the aim line alone.
TEST(MatchEventHandlers, TheWatcherWhoGetsTheTurnAfterTheOthersShotSeesItsCue) {
    OnlineMatch watcher(false);
    // Looks the picture up anew at each check, so no check relies on a pointer taken before the
    // shot.
    auto cuePicture = [&] { return watcher.cue->cue->getComponentInChildren<SpriteRenderer>(true); };
    watcher.send(MatchEvent::Strike, std::vector<Vector3>{{1, 0, 0}, {-2.9f, -0.69f, -0.24f}});
    // Twenty arrays are what it takes for the replay to start; with fewer the watcher would still
    // be buffering.
    for (int i = 0; i < 20; ++i) watcher.send(MatchEvent::BallStates, ballStates(-1));
    ASSERT_FALSE(cuePicture()->enabled()) << "the cue shows during the other's shot";
    // The final states must arrive before the hand-off, which ends the replay on them.
    watcher.send(MatchEvent::FinalBallStates, ballStates(-3));
    watcher.send(MatchEvent::YourTurn, watcher.cuePosition());
    // One second, well past the 0.25 s after which the controls come in following a hand-off.
    watcher.frames(60);
    EXPECT_TRUE(watcher.cue->isServer);
    EXPECT_TRUE(watcher.cue->cue->activeInHierarchy());
    EXPECT_TRUE(cuePicture()->enabled()) << "the player on turn cannot see its cue";
}

// The other device's replay may rest before this table does: the verdict waits for the last ball
// here, so that a pot at the end of the shot is judged with it.
TEST(MatchEventHandlers, TheShooterJudgesOnlyOnceItsOwnBallsRest) {
    OnlineMatch shooter(true);
    auto* white = GameManager::Instance().whiteBall->getComponent<Rigidbody>();
    // Sets the cue ball rolling without a shot, so that this table is still moving when the other
    // device says its balls have stopped.
    white->setVelocity({2, 0, 0});
    shooter.send(MatchEvent::BallsStopped);
    EXPECT_FALSE(GameManager::Instance().ballsStriked) << "judged while the cue ball still rolled";
    // Steps one frame at a time for at most 600 frames, ten seconds, and leaves on the frame of
    // the verdict. The speed checked below is thus the speed at the moment of judging, not some
    // time later.
    for (int i = 0; i < 60 * 10 && !GameManager::Instance().ballsStriked; ++i) shooter.frames(1);
    EXPECT_TRUE(GameManager::Instance().ballsStriked) << "never judged once the table rested";
    EXPECT_LT(white->velocity().magnitude(), 1e-3f);
}

// The text as the shooter's device sends it, in the second person, and as this device must show
// it. A leading "You" becomes the opponent's name; texts about the balls or the strike stay as
// they are.
struct FoulCase {
    const char* received;
    const char* shown;
};

TEST(MatchEventHandlers, FoulMessageNamesTheShooterAndGivesTheBallInHandInEitherState) {
    const FoulCase cases[] = {
        {"You failed to hit striped ball", "Bob failed to hit striped ball"},
        {"You poted cue ball", "Bob poted cue ball"},
        {"Cue ball didn't strike another ball", "Cue ball didn't strike another ball"},
        {"No balls hit the ray after first contact", "No balls hit the ray after first contact"},
        {"Invalid Strike", "Invalid Strike"},
    };
    for (bool onTurn : {false, true}) {
        OnlineMatch match(onTurn);
        for (const FoulCase& c : cases) {
            // Each foul sets this flag, so without clearing it a later case would pass on the
            // result of an earlier one.
            GameManager::Instance().hasCueInHand = false;
            // Filled on purpose: the check for an empty message at the end of the case then proves
            // that the handler cleared it.
            GameManager::Instance().faultMessage = "left over";
            // Only the fouls are cleared, since they are compared as a whole list. The messages
            // may pile up because the shown texts all differ, so a match cannot come from an
            // earlier case.
            match.heard.fouls.clear();
            match.send(MatchEvent::FoulMessage, std::string(c.received));
            EXPECT_TRUE(GameManager::Instance().hasCueInHand) << c.received;
            EXPECT_TRUE(match.heard.said(c.shown)) << c.received << " on turn " << onTurn;
            // The observer gets the foul as it was received, with "You" still in it; only the
            // message on screen names the opponent.
            EXPECT_EQ(match.heard.fouls, std::vector<std::string>{c.received});
            EXPECT_TRUE(GameManager::Instance().faultMessage.empty());
        }
    }
}

TEST(MatchEventHandlers, InvalidBreakPutsTheCueBallOnTheBreakSpotAndPottedCueBallOnTheCentre) {
    OnlineMatch match(false);
    match.send(MatchEvent::FoulMessage, std::string(StaticStrings::invalidStrike));
    EXPECT_NEAR(GameManager::Instance().whiteBall->transform().position().x, -2.9f, 1e-4);
    // The ball stands on the break spot from the event before, so x = 0 shows that this foul
    // really moved it.
    match.send(MatchEvent::FoulMessage, std::string(StaticStrings::potedCueBall));
    EXPECT_NEAR(GameManager::Instance().whiteBall->transform().position().x, 0.0f, 1e-4);
    EXPECT_NEAR(GameManager::Instance().whiteBall->transform().position().y, -0.69f, 1e-4);
}

TEST(MatchEventHandlers, BallInHandAndResultEventsActWhateverTheTurn) {
    for (bool onTurn : {false, true}) {
        OnlineMatch match(onTurn);
        match.send(MatchEvent::DragBeforeBreak, 1);
        EXPECT_TRUE(match.cue->whiteBallLimits->activeSelf());
        EXPECT_FALSE(match.cue->cue->activeSelf());
        match.send(MatchEvent::CueBallMoved, Vector3{-4, 0.5f, -0.24f});
        EXPECT_EQ(GameManager::Instance().whiteBall->getComponent<Rigidbody>()->position(), (Vector3{-4, 0.5f, -0.24f}));
        match.send(MatchEvent::DragEnded, 1);
        EXPECT_FALSE(match.cue->whiteBallLimits->activeSelf());
        EXPECT_TRUE(match.cue->cue->activeSelf());
        match.send(MatchEvent::DragAfterBreak, 1);
        EXPECT_FALSE(match.cue->cue->activeSelf());
        match.send(MatchEvent::BreakJudged, 1);
        EXPECT_TRUE(GameManager::Instance().ballsStriked);
        // The shooter here is the sender of the event, even when this device is on turn: its loss
        // makes iWon true while the banner reports false for the shooter.
        match.send(MatchEvent::ShooterLost);
        EXPECT_TRUE(GameManager::Instance().iWon);
        EXPECT_TRUE(match.cue->youWonMessage->activeSelf());
        EXPECT_EQ(match.heard.banner, false);
        // A second result replaces the first in this handler, which lets one match check both
        // outcomes.
        match.send(MatchEvent::ShooterWon);
        EXPECT_FALSE(GameManager::Instance().iWon);
    }
}

TEST(MatchEventHandlers, PocketCallMarksThePocketOnTheWatcher) {
    OnlineMatch match(false);
    match.send(MatchEvent::PocketCalled, 0);
    EXPECT_TRUE(match.cue->calledPockets[0]->activeSelf());
    EXPECT_TRUE(match.heard.said("Bob called pocket"));
    // Built only after the watcher's checks are done, because its constructor resets the
    // GameManager that both share.
    OnlineMatch shooter(true);
    shooter.send(MatchEvent::PocketCalled, 3);
    EXPECT_FALSE(shooter.cue->calledPockets[3]->activeSelf());
}

TEST(MatchEventHandlers, AimEventsMoveTheWatchersCueOnly) {
    OnlineMatch watcher(false);
    const Quaternion turned = Quaternion::fromEulerZ(30);
    watcher.send(MatchEvent::CueRotation, turned);
    // Compared with a tolerance because the angle is read back from a quaternion; the position
    // below is taken over unchanged and must be exactly equal.
    EXPECT_NEAR(watcher.cue->cue->transform().eulerAngles().z, 30, 1e-3);
    watcher.send(MatchEvent::CuePosition, Vector3{-1, 0.25f, -0.6f});
    EXPECT_EQ(watcher.cuePosition(), (Vector3{-1, 0.25f, -0.6f}));
    OnlineMatch shooter(true);
    const float before = shooter.cue->cue->transform().eulerAngles().z;
    shooter.send(MatchEvent::CueRotation, turned);
    EXPECT_FLOAT_EQ(shooter.cue->cue->transform().eulerAngles().z, before);
}

TEST(MatchEventHandlers, TwentiethBallStateArrayStartsTheReplay) {
    OnlineMatch watcher(false);
    watcher.send(MatchEvent::Strike, std::vector<Vector3>{{1, 0, 0}, {-2.9f, -0.69f, -0.24f}});
    // One array short of the start: 19 are buffered and the replay must not run yet, although the
    // strike has already stopped the clock.
    for (int i = 0; i < 19; ++i) watcher.send(MatchEvent::BallStates, ballStates(-1));
    EXPECT_FALSE(watcher.cue->replay.running());
    EXPECT_TRUE(GameManager::Instance().stopTimer);
    watcher.send(MatchEvent::BallStates, ballStates(-1));
    EXPECT_TRUE(watcher.cue->replay.running());
    EXPECT_TRUE(watcher.cue->opponentShotStart);
    EXPECT_TRUE(watcher.cue->ballsInMovement);
    EXPECT_FALSE(watcher.cue->targetLine->activeSelf());
}

// Seen in pictures of a slow watcher: the controls shown a moment after the hand-off came up in
// the middle of the opponent's next shot, guide lines and all, when that shot had come quickly.
TEST(MatchEventHandlers, AQuickNextShotIsNotCoveredByTheControlsOfTheHandOff) {
    OnlineMatch watcher(false);
    watcher.send(MatchEvent::KeepWatching, watcher.cuePosition());  // the controls come in 0.25 s
    watcher.send(MatchEvent::Strike, std::vector<Vector3>{{1, 0, 0}, {-2.9f, -0.69f, -0.24f}});
    for (int i = 0; i < 20; ++i) watcher.send(MatchEvent::BallStates, ballStates(-1));
    ASSERT_TRUE(watcher.cue->ballsInMovement);
    // Half a second, so the 0.25 s delay of the hand-off's controls runs out while the replay is
    // going on.
    watcher.frames(30);
    EXPECT_FALSE(watcher.cue->targetLine->activeSelf()) << "the guide lines over the replay";
}

// Seen in pictures: the winner left for the menu while the loser's banner still showed, and the
// loser was paid as the winner too. A departure after the result does not change it.
TEST(MatchEventHandlers, AnOpponentWhoLeavesAfterTheResultLeavesItAsItWas) {
    OnlineMatch loser(false);
    auto& glueObject = loser.engine.scenes().persistentScene().createObject("PlayFabManager");
    auto& glue = glueObject.addComponent<PlayFabManager>();
    // Gives the new component a frame to start before the room callback is called on it.
    loser.frames(1);
    loser.send(MatchEvent::ShooterWon);
    ASSERT_FALSE(GameManager::Instance().iWon);
    glue.onPlayerLeftRoom(rooms::Player{2, "Bob", false});
    EXPECT_FALSE(GameManager::Instance().iWon) << "the loser became the winner";
    EXPECT_TRUE(GameManager::Instance().playerDisconnected) << "no rematch with who left";
}

TEST(MatchEventHandlers, HandOffEndsTheReplayOnTheShootersFinalStates) {
    OnlineMatch watcher(false);
    watcher.send(MatchEvent::Strike, std::vector<Vector3>{{1, 0, 0}, {-2.9f, -0.69f, -0.24f}});
    for (int i = 0; i < 20; ++i) watcher.send(MatchEvent::BallStates, ballStates(-1));
    // The buffered states have x = -1 and the final ones x = -3, so the positions below tell
    // whether the replay ended on the final array or merely on its last buffered one.
    watcher.send(MatchEvent::FinalBallStates, ballStates(-3));
    watcher.send(MatchEvent::KeepWatching, watcher.cuePosition());
    const auto& balls = GameManager::Instance().balls;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(balls[i]->getComponent<Rigidbody>()->position(), ballStates(-3)[3 * i]) << "ball " << i;
    // No frame has run since the hand-off, so the rest was reported by the hand-off itself, and
    // just once.
    EXPECT_EQ(watcher.heard.rests, 1);
}

// In a match the room connection outlives a hidden window only for the background time-out: the
// player is told every second how long is left; a window that only lost the focus is not away.
TEST(MatchEventHandlers, AHiddenWindowCountsDownTheSecondsToComeBackAndALostFocusDoesNot) {
    OnlineMatch match(true);
    auto& glueObject = match.engine.scenes().persistentScene().createObject("PlayFabManager");
    glueObject.addComponent<PlayFabManager>();
    glueObject.addComponent<BackgroundNotice>();
    match.frames(1);
    setRoomBackgroundTimeout(StaticStrings::photonDisconnectTimeout);
    auto* input = match.engine.system<InputSystem>();
    auto* app = match.engine.system<Application>();
    const std::string title = app->title();
    input->queue(InputEvent::focusLost());
    // Five seconds are enough for several notices if a lost focus were counted as being away.
    match.frames(60 * 5);
    EXPECT_TRUE(match.heard.messages.empty()) << "another window in front is not the background";
    input->queue(InputEvent::windowHidden());
    // Three and a half seconds: notices come at 0, 1, 2 and 3 s, hence 45, 44, 43 and 42. The
    // extra half second keeps the check away from the moment a notice is due.
    match.frames(60 * 3 + 30);
    const std::vector<std::string> expected = {BackgroundNotice::text(45, true), BackgroundNotice::text(44, true),
                                               BackgroundNotice::text(43, true), BackgroundNotice::text(42, true)};
    EXPECT_EQ(match.heard.messages, expected);
    EXPECT_NE(app->title().find(BackgroundNotice::text(42, true)), std::string::npos) << "seen in the task bar";
    input->queue(InputEvent::windowShown());
    match.frames(60 * 3);
    EXPECT_EQ(match.heard.messages.size(), expected.size()) << "back in time, the count stops";
    EXPECT_EQ(app->title(), title);
    EXPECT_FALSE(GameManager::Instance().iLost);
    // The time-out is set outside the match object, so it is put back by hand and does not carry
    // over to later tests.
    setRoomBackgroundTimeout(0);
}

TEST(MatchEventHandlers, OpponentPauseStopsTheClockUntilTheyAreBack) {
    for (bool onTurn : {false, true}) {
        OnlineMatch match(onTurn);
        // Set to running first, so that the pause is what stops the clock and the return is what
        // starts it again.
        GameManager::Instance().stopTimer = false;
        match.send(MatchEvent::Paused, 1);
        EXPECT_FALSE(GameManager::Instance().opponentActive);
        EXPECT_TRUE(GameManager::Instance().stopTimer);
        EXPECT_TRUE(match.heard.said("Waiting for your opponent 45"));
        match.send(MatchEvent::Resumed, 1);
        EXPECT_TRUE(GameManager::Instance().opponentActive);
        EXPECT_FALSE(GameManager::Instance().stopTimer);
        EXPECT_TRUE(match.cue->opponentResumed);
    }
}

TEST(MatchEventHandlers, AFriendRequestInTheMatchsFirstFrameOpensItsFriendshipDialog) {
    // The menu's invitation dialog is gone and the match's own has not started: the request must
    // still reach the dialog of this match scene.
    OnlineMatch match(false, MatchEvent::FriendRequest);
    GameObject* box = match.engine.scenes().activeScene().findIncludingInactive("FriendDialog");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getComponent<Animator>()->isPlaying("InvitationDialogShow"));
    EXPECT_EQ(box->getComponent<PhotonChatListener2>()->type, "invited");
    GameObject* text = match.engine.scenes().activeScene().findIncludingInactive("FriendDialogText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<ui::Text>()->text, "Bob want to add you to Friends");
}

struct WrongKind {
    MatchEvent code;
    EventPayload payload;
};

// Every case pairs a code with a payload its handler cannot use; the ball states have the right
// type but 5 vectors instead of 48. All are sent to one watcher, and the state is compared
// afterwards, so a single handler that acts on a bad payload fails the test.
TEST(MatchEventHandlers, PayloadOfTheWrongKindIsDropped) {
    OnlineMatch watcher(false);
    const Vector3 cueAt = watcher.cuePosition();
    const float angle = watcher.cue->cue->transform().eulerAngles().z;
    const WrongKind cases[] = {
        {MatchEvent::CueRotation, 7},
        {MatchEvent::CuePosition, std::string("left")},
        {MatchEvent::YourTurn, true},
        {MatchEvent::FoulMessage, 1},
        {MatchEvent::PocketCalled, Vector3{}},
        {MatchEvent::BallStates, std::vector<Vector3>(5)},
        {MatchEvent::Strike, Quaternion::identity()},
    };
    for (const WrongKind& c : cases) watcher.send(c.code, c.payload);
    EXPECT_EQ(watcher.cuePosition(), cueAt);
    EXPECT_FLOAT_EQ(watcher.cue->cue->transform().eulerAngles().z, angle);
    // YourTurn came with a bool instead of a position: the turn must not pass either, not just the
    // cue stay where it was.
    EXPECT_FALSE(watcher.cue->isServer);
    EXPECT_FALSE(GameManager::Instance().hasCueInHand);
    EXPECT_TRUE(watcher.heard.messages.size() <= 1) << "only the break message";
    for (auto* marker : watcher.cue->calledPockets) EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(watcher.cue->replay.buffered(), 0u);
}

}  // namespace
}  // namespace pool::game
