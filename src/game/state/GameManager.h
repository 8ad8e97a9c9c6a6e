#pragma once
// The game state: one object for the whole process. Everything that must survive a scene change,
// and everything the rules of a running match accumulate between components, lives here; the
// components read and write the fields of the one instance and keep no copy of their own.
//
// Links point at scene objects and long-lived components owned elsewhere; the state never owns
// them and they stop being valid when their scene unloads (the owner sets them again on start).

#include "platform/engine/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pool::engine {
class AudioSource;
class GameObject;
class Image;
namespace ui {
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::platform::chat {
class ChatClient;
}  // namespace pool::platform::chat

namespace pool::game {

class AdMobObjectController;
class ConnectionLostController;
class ControlAvatars;
class CueController;
class FacebookFriendsMenu;
class FacebookManager;
class GameControllerScript;
class InitMenuScript;
class InterstitialAdsControllerScript;
class MessageInboxPanel;
class PlayFabManager;

/// The fields of the game state with their initial values, in the game's declaration order.
/// A plain copyable value so that a test can build a fresh one or save and restore the instance.
struct GameManagerData {
    bool offlineMode = false;                  // two players share one device: no room traffic, no coins
    float playerTime = 60.0f;                  // base shot clock in seconds, plus the cue's time statistic
    bool readyToAnimateCoins = false;          // the match-making panel may run its stake animation
    bool showTargetLines = false;              // the object ball's guide lines are drawn
    bool callPocketBlack = false;              // the 8 ball must go into a called pocket
    bool callPocketAll = false;                // every ball must go into a called pocket
    bool inviteFriendActivated = false;        // table selection opened to challenge a friend
    InitMenuScript* initMenuScript = nullptr;  // the main menu controller
    std::optional<std::string> challengedFriendID;         // the friend being challenged
    bool stopTimer = false;                                // the shot clock is stopped
    bool ownSolids = false;                                // this device's player owns balls 1 to 7
    bool playersHaveTypes = false;                         // solids and stripes are assigned
    bool firstBallTouched = false;                         // the cue ball touched a ball this shot
    bool wasFault = false;                                 // the current shot is a foul
    bool validPot = false;                                 // a ball the shooter may pot was potted
    std::string ownedCues = "'0'";                         // owned cue indexes, quoted list
    std::string ownedChats;                                // owned chat-pack indexes, quoted list
    std::string faultMessage;                              // the foul's text, empty when none
    FacebookFriendsMenu* facebookFriendsMenu = nullptr;    // the friends screen
    engine::GameObject* matchPlayerObject = nullptr;       // the match-making panel
    engine::GameObject* backButtonMatchPlayers = nullptr;  // its back button
    engine::GameObject* MatchPlayersCanvas = nullptr;      // its canvas
    GameControllerScript* gameControllerScript = nullptr;  // the match screen controller
    FacebookManager* facebookManager = nullptr;            // the social-network component
    engine::GameObject* whiteBall = nullptr;               // the cue ball
    bool hasCueInHand = false;                             // the player may move the cue ball by hand
    bool ballsStriked = false;                             // the break has been judged
    std::vector<std::string> ballTouchBeforeStrike;        // tags of balls that hit a cushion on the break
    engine::GameObject* ballHand = nullptr;                // hand marker shown while the ball is in hand
    bool iWon = false;                                     // this device's player won the match
    bool iLost = false;                                    // this device's player lost the match
    bool calledPocket = false;                             // a pocket is called for the current shot
    std::int32_t solidPoted = 0;                           // solids potted so far in the match
    std::int32_t stripedPoted = 0;                         // stripes potted so far in the match
    bool noTypesPotedStriped = false;                      // a stripe was potted on an open table
    bool noTypesPotedSolid = false;                        // a solid was potted on an open table
    engine::ui::Text* usingCueText = nullptr;                  // cue shop label of the cue in use
    std::int32_t ballTouchedBand = 0;                      // cushion contacts and pots this shot
    bool receivedInitPositions = false;                    // the room owner's rack has arrived
    std::optional<std::vector<engine::Vector3>> initPositions;  // the rack, ball 1 first
    std::vector<engine::GameObject*> balls;                     // index 0 the cue ball, k object ball k
    bool logged = false;                                    // the social network is set up in this process
    std::vector<std::string> friendsIDForStatus;            // friends whose presence is followed
    std::optional<std::string> nameMy;                      // the player's display name
    std::shared_ptr<engine::Image> avatarMy;                // the player's avatar picture
    std::optional<std::string> avatarMyUrl;                 // social-network profile picture address
    engine::GameObject* dialog = nullptr;                   // the menu's message dialog
    std::optional<std::string> nameOpponent;                // the opponent's display name
    std::shared_ptr<engine::Image> avatarOpponent;          // the opponent's avatar picture
    std::int32_t offlinePlayerTurn = 1;                     // offline play: whose turn, 1 or 2
    bool offlinePlayer1OwnSolid = true;                     // offline play: player 1 owns the solids
    std::optional<std::string> facebookIDMy;                // the player's social-network user id
    bool playerDisconnected = false;                        // the opponent left during the match
    engine::GameObject* invitationDialog = nullptr;         // the game-invitation dialog
    platform::chat::ChatClient* chatClient = nullptr;                // the chat-service connection
    std::int32_t coinsCount = 0;                            // coin balance as last read or written
    bool roomOwner = false;                                 // this device created the room
    bool opponentDisconnected = false;                      // the opponent has left the room
    bool roomLinkResuming = false;  // this device's room link dropped: it is taking its seat back
    bool opponentSeatHeld = false;  // the opponent's link dropped: the room holds its seat
    bool stakeReturned = false;     // the match could not go on and this device's stake came back
    int seatsLost = 0;              // held seats that could not be taken back, since the start
    /// The clocks of both devices wait while either seat is held.
    bool seatHeld() const { return roomLinkResuming || opponentSeatHeld; }
    CueController* cueController = nullptr;                 // the cue controller of the running match
    engine::GameObject* friendButtonMenu = nullptr;         // add-friend entry of the match's small menu
    engine::GameObject* smallMenu = nullptr;                // the match's small menu panel
    PlayFabManager* playfabManager = nullptr;               // back-end, room and chat glue
    float messageTime = 0.0f;                               // game time of the last potted-ball delivery
    std::int32_t tableNumber = 0;                           // the chosen table
    std::vector<engine::AudioSource*> audioSources;         // match sounds: 0 turn, 1 start, 3 win or loss
    std::int32_t calledPocketID = 0;                        // number of the called pocket
    engine::ui::Text* coinsTextMenu = nullptr;                  // the menu's coin label
    engine::ui::Text* coinsTextShop = nullptr;                  // the shop's coin label
    std::int32_t cueIndex = 0;                              // the cue in use
    std::int32_t cuePower = 0;                              // power statistic of the cue in use
    std::int32_t cueAim = 0;                                // aim statistic of the cue in use
    std::int32_t cueTime = 0;                               // time statistic of the cue in use
    std::vector<std::vector<std::string>> friendsStatuses;  // presence updates: [user, status]
    std::int32_t opponentCueIndex = 0;                      // the opponent's cue
    std::int32_t opponentCueTime = 0;                       // the opponent's cue time statistic
    ControlAvatars* controlAvatars = nullptr;               // match-making and match header panels
    InterstitialAdsControllerScript* interstitialAds = nullptr;     // interstitial and rewarded ads
    AdMobObjectController* adsScript = nullptr;                     // the ad display component
    ConnectionLostController* connectionLost = nullptr;             // the connection-lost dialog
    bool opponentActive = true;                                     // the opponent's app is in the foreground
    MessageInboxPanel* messageInboxPanel = nullptr;                 // the inbox panel
    std::optional<std::vector<std::string>> listOfStoredFriendIDs;  // invited social-network friends
    std::int32_t payoutCoins = 15000000;                            // the stake of the chosen table
    int computerLevel = 0;  // offline: 0 = two players on one device, 1 to 3 = player 2 is the computer at that level

    /// Ends the state of a match and of offline play; leaves results, room, table, player data,
    /// the rack and every link as they are.
    void resetAllData();
    /// Readies the state for a new turn.
    void resetTurnVariables();
    /// Sets the three rule switches from `tableNumber`; the match scene calls it when it starts.
    void applyRuleSwitches();
    /// Whether chat pack `pack` is in `ownedChats`.
    bool ownsChatPack(std::int32_t pack) const;
    /// Whether cue `cue` is in `ownedCues`.
    bool ownsCue(std::int32_t cue) const;
};

/// The process-wide game state. Not copyable, so that no component can keep a stale copy by
/// accident (`auto gm = GameManager::Instance()` does not compile).
class GameManager : public GameManagerData {
  public:
    /// The one game state, created with the initial values on first use and never destroyed.
    static GameManager& Instance();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

  private:
    GameManager() = default;
};

}  // namespace pool::game
