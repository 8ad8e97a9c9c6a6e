#pragma once
// The player's cue, on the cue ball. One component, split by concern over several sources:
//   CueController.cpp          set-up, the frame, show and hide the controls, cue picture, prize
//   CueController_aim.cpp      rotation cycle, guide lines, the cue ball in hand
//   CueController_strike.cpp   the physics step: first-contact correction, replay, strike
//   CueController_referee.cpp  checkShot, checkBallsTypes, getNewWhiteBallPosition
//   CueController_turns.cpp    setMyTurn, setOpponentTurn, setTurnOffline, pocket call, pause
//   CueController_screen.cpp   what goes to the match screen (bubble, clocks, banner)
//   CueController_start.cpp    the start of an online match, once both devices have loaded it
// The same code runs offline (isServer stays true) and online (false while the opponent shoots).

#include "game/net/MatchEvents.h"
#include "game/net/MatchRoom.h"
#include "game/table/ShotReplay.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/render/Sprite.h"

#include <optional>
#include <string>
#include <vector>

namespace pool::engine {
class AudioSource;
class LineRenderer;
class Rigidbody;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

class GameControllerScript;
class MatchObserver;
class PotedBallsGUIController;
class ShotPowerScript;
class SpinController;

/// Physics layers of the match: balls, cushions, pockets; the struck cue ball until its first
/// contact is corrected; potted balls falling, and balls in the rail.
inline constexpr int kBallLayer = 8;
inline constexpr int kCushionLayer = 9;
inline constexpr int kPocketLayer = 10;
inline constexpr int kStruckCueBallLayer = 11;
inline constexpr int kFallingBallLayer = 12;
inline constexpr int kRailLayer = 13;

/// The aim ray: origin and unit direction.
struct AimRay {
    engine::Vector3 origin;
    engine::Vector3 direction;
};

class CueController : public engine::Component {
public:
    // Scene links and state, in the game's declaration order.
    engine::GameObject* cue = nullptr;          // pivot on the cue ball, carries the cue picture
    engine::GameObject* posDetector = nullptr;  // point on the cue behind the ball
    engine::Rigidbody* myRigidbody = nullptr;
    bool isServer = false;  // this device has the turn
    engine::LineRenderer* lineRenderer = nullptr;   // "Line": cue-ball path
    engine::LineRenderer* lineRenderer2 = nullptr;  // "Line2": deflection of the cue ball
    engine::LineRenderer* lineRenderer3 = nullptr;  // "Line3": path of the object ball
    engine::GameObject* ShotPowerInd = nullptr;
    ShotPowerScript* ShotPowerIndicator = nullptr;
    engine::GameObject* targetLine = nullptr;
    engine::GameObject* circle = nullptr;
    std::optional<engine::RaycastHit> hitInfo;
    AimRay ray;
    engine::LayerMask layerMask = engine::LayerMask::of({kBallLayer, kCushionLayer});
    engine::Vector3 endPosition;  // the ghost ball, at depth -3
    float radius = 0;
    bool displayTouched = false;
    bool isFirstTouch = false;
    int steps = 0;
    bool shouldShot = false;
    bool dataSent = false;
    engine::Vector3 shotDirection;
    engine::Vector3 trickShotAdd;
    bool opponentShotStart = false;
    bool opponentBallsStoped = false;
    bool shotMyTurnDone = false;
    bool ballsInMovement = false;
    bool canRun = false;
    engine::Vector3 circleShotPos, initShotPos;
    bool ballCollideFirst = false;
    bool spinShowed = false;
    engine::GameObject* cueSpinObject = nullptr;
    engine::GameObject* gameControllerObject = nullptr;
    GameControllerScript* gameControllerScript = nullptr;
    bool movingWhiteBall = false;
    engine::GameObject* whiteBallLimits = nullptr;
    engine::GameObject* ballHand = nullptr;
    engine::GameObject* youWonMessage = nullptr;
    PotedBallsGUIController* potedBallsGUI = nullptr;
    std::vector<engine::GameObject*> callPocketsButtons;
    std::vector<engine::GameObject*> calledPockets;
    bool canShowControllers = true;
    engine::ui::Text* prizeText = nullptr;
    std::vector<engine::AudioSource*> audioSources;
    engine::GameObject* audioController = nullptr;
    engine::GameObject* invitiationDialog = nullptr;  // this match's friendship dialog (linked at build)
    engine::GameObject* wrongBall = nullptr;
    std::vector<engine::Sprite> cueTextures;
    engine::GameObject* chatButton = nullptr;
    engine::Vector3 touchMousePos;
    bool canCheckAnotherCueRotation = true;
    bool opponentResumed = false;
    /// The other device's shot, buffered and replayed (online).
    ShotReplay replay;
    /// Told what happens in the match; set by the scenario runner and the demo, else null.
    MatchObserver* observer = nullptr;

    /// This component's handler of the room's events, while the match scene lives.
    RoomEventSubscription roomEvents;

    // Engine callbacks.
    void awake() override;
    void onDestroy() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onApplicationPause(bool paused) override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerDrag(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;

    // In-match events.
    /// The other device's event: acts on the codes of the cue, in the turn state each belongs to.
    void OnEvent(std::uint8_t eventcode, const EventPayload& content, int senderid);
    /// Detaches this component from the room's events (leaving the match, back to the menu).
    void removeOnEventCall();
    /// The opponent left the running match: this player has won (the room flow showed the banner).
    void opponentLeft();

    // The start of the match. Online nothing of it (stake, break, clocks) begins before both
    // devices have laid the rack and the room service has said so.
    /// The rack lies on this table: online, the room service hears that this device has loaded.
    void rackLaid();
    /// Takes the stake and gives the room's creator the break (at once offline).
    void beginMatch();
    /// The match has begun on this device.
    bool matchBegun() const { return matchBegun_; }
    /// The opponent left before the match began: the notice, no stake, and back to the menu.
    void opponentCannotPlay();
    /// The room service could not take the stakes: its reason, no match, and back to the menu.
    void stakeRefused(const std::string& reason);
    /// Sends the cue's rotation to the other device (the aim turned).
    void sendCueRotation();
    /// The player on turn, 1 or 2: offline as the device counts them, online 1 for the room's creator.
    int shooterNumber() const;
    /// This device's player online: 1 when it created the room, else 2 (fixed when the match starts).
    int localPlayer = 1;

    // Aim.
    /// Casts the aim and places the guide visuals.
    void drawTargetLines();
    /// Places "Line2" and "Line3"; `linePos` is the cue ball at depth -3.
    void drawLine(engine::Vector3 linePos);
    /// Angle in degrees at pointB between the directions to pointA and pointC.
    float AngleBetweenThreePoints(engine::Vector3 pointA, engine::Vector3 pointB, engine::Vector3 pointC) const;
    /// Shows cue picture `index` on the cue.
    void changeCueImage(int index);
    /// Writes the prize label ("Practice" offline).
    void setPrizeText();
    /// Shows the guide and the cue at the cue ball, when the controls may be shown.
    void ShowAllControllers();
    /// Hides the guide and the cue.
    void HideAllControllers();
    /// The direction the cue ball would travel now (from posDetector through the ball, z 0).
    engine::Vector3 aimDirection() const;

    // Strike and contacts.
    /// Moves the cue ball to the predicted contact once the struck ball reaches the aimed ball.
    void checkFirstCollision();
    /// Replays the other device's shot, one physics step.
    void shotOpponentTurn();

    // Referee and ball in hand.
    /// Judges the shot once every ball rests.
    void checkShot();
    /// Assigns the groups when this shot allows it.
    void checkBallsTypes(bool fault, bool wasServer, bool setSolid);
    /// Brings the cue ball back at the centre spot (`center`) or the break spot, clear of balls.
    void getNewWhiteBallPosition(bool center);

    // Turns and the pocket call.
    engine::Routine setMyTurn(bool showTurnMessage);
    void setOpponentTurn();
    void setTurnOffline(bool showTurnMessage);
    /// Online hand-off on the shooter after the shot: tells the other device who goes on.
    void showLines();
    void callPocket();
    void hidePocketButtons();
    void hideCalledPockets();
    /// Sets the game state's stopTimer (for scene bindings).
    void stopTimer();
    /// Has no effect (kept for scene bindings).
    void noMoreTime() {}

    // The match screen.
    /// Puts a text into the match screen's bubble.
    void screenMessage(const std::string& text);
    /// Restarts the shot clock of player `currentTimer` (1 or 2).
    void restartClock(int currentTimer, bool showMessage);
    /// Stops the clock's warning sound.
    void stopClockSound();
    /// Shows the result banner; `lost` shows the loser picture.
    void showBanner(bool lost);
    /// The match's result is decided and its banner up.
    bool resultShown() const { return resultShown_; }

private:
    /// The match will not begin: the message, the room left, and the menu after a while.
    void endBeforeTheStart(const std::string& message);
    bool resultShown_ = false;
    bool matchBegun_ = false;
    bool cannotPlayShown_ = false;
    void watchForAnOpponentGoneBeforeTheStart();
    void backToTheMenu();
    void subscribeToRoomEvents();
    void handleEvent(MatchEvent code, const EventPayload& content);
    void onOpponentBallStates(BallStates states);
    engine::Routine judgeOnceThisTableRests();
    bool thisTableAtRest() const;
    void applyBallStates(const BallStates& states);
    void potIfFallen(engine::GameObject& ball, engine::Vector3 shooterPosition);
    bool endReplayOnShooterStates();
    void reportRest(bool shotEnded);
    void onOpponentFoul(const std::string& message);
    void onOpponentResult(bool opponentWon);
    void onOpponentPocketCall(int pocket);
    void onOpponentPaused();
    void onOpponentResumed();
    void onOpponentFriendRequest();
    engine::Routine rotationCycle();
    float turnFromPointer();
    void hideGuideForCushion();
    void hideGuideForWrongBall();
    bool shooterMayHit(int ballNumber) const;
    void dragCueBall(engine::Vector3 worldPoint);
    void strike();
    bool strikeArmed() const;
    void resetTurnRecord();
    void showCueBallInHand();
    void playGameSound(std::size_t index);
    void showControllersSoon();
    void showCuePicture();
    void makeSliderVisible();
    void hideSlider();
    void setLineEnabled(engine::LineRenderer* line, bool enabled);
    void setOutlineVisible(bool visible);
    bool matchOver() const;
    void reportTurn();
};

/// A foul message as the other device shows it: every "You" becomes the shooter's name.
std::string opponentFoulText(const std::string& message, const std::string& opponentName);

}  // namespace pool::game
