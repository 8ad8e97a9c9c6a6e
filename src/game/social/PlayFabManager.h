#pragma once
// The long-lived glue between the game and its services: the account and the player's data on
// the back-end, the room service up to the lobby and the rooms of a match, and the chat
// connection. Created in "LoginSplash", it survives every scene change until the user is switched.
// One class, its sources split by concern:
//   PlayFabManager.cpp        creation, the clients it owns, the frame work
//   PlayFabManager_login.cpp  the logins, the continuation to the real-time token, switchUser
//   PlayFabManager_data.cpp   the player's data records and the coin labels
//   PlayFabManager_rooms.cpp  the room service: lobby, match-making, room callbacks, events
//   PlayFabManager_chat.cpp   the chat connection and the private messages

#include "game/social/AliveGuard.h"
#include "game/social/ServiceAddresses.h"
#include "platform/backend/BackendClient.h"
#include "platform/chat/ChatListener.h"
#include "platform/engine/core/Component.h"
#include "platform/rooms/RoomListener.h"
#include "platform/rooms/RoomTypes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pool::engine {
class GameObject;
class StorageSystem;
namespace ui {
class InputField;
class Text;
class Image;
}  // namespace ui
}  // namespace pool::engine

namespace pool::platform::chat {
class ChatClient;
}
namespace pool::rooms {
class RoomClient;
}

namespace pool::game {

class CueController;
class ChatReconnectPolicy;
class FacebookFriendsMenu;
struct OpponentIdentity;
class FacebookManager;
class FlowTrace;
enum class ChatMessageKind;
struct ChatMessage;

/// Which kind of login produced the current session (the stored "LoggedType").
enum class LoginKind { Guest, EmailAccount, Facebook };
/// "Guest", "EmailAccount" or "Facebook".
const char* loggedTypeName(LoginKind kind);
/// The --trace lines of the running game (the glue's), or null: for the screens that add steps.
FlowTrace* runningTrace();

class PlayFabManager : public engine::Component,
                       public rooms::RoomListener,
                       public platform::chat::ChatListener {
  public:
    using BackendError = platform::backend::BackendError;
    using UserData = platform::backend::UserData;

    PlayFabManager();
    ~PlayFabManager() override;
    PlayFabManager(const PlayFabManager&) = delete;

    // --- set by the scene ---
    ServiceAddresses services;   // where the back-end, rooms, chat and social network are
    FlowTrace* trace = nullptr;  // the --trace lines, when asked for

    // --- the account (login) ---
    std::string PlayFabId;       // back-end id of the logged-in player; empty until a login succeeds
    std::string PlayFabTitleID;  // copies of the deployment's service ids
    std::string PhotonAppID;
    std::string PhotonChatID;
    std::string authToken;                                // the real-time token of this login
    FacebookManager* fbManager = nullptr;                 // the social-network and login-screen component
    FacebookFriendsMenu* facebookFriendsMenu = nullptr;   // the friends screen, while the menu shows
    platform::chat::ChatClient* chatClient = nullptr;     // the chat connection of this login
    LoginKind loginKind = LoginKind::Guest;               // the login this session came from
    std::optional<std::string> loginRefusal;              // why the service refused the last login, if it did
    bool servicesUnreachable = false;                     // the last try found no server; until the rooms connect

    // Screen objects of the scene that shows them (cleared when that scene goes away).
    engine::GameObject* menuCanvas = nullptr;
    engine::GameObject* splashCanvas = nullptr;
    engine::ui::Image* playerAvatar = nullptr;
    engine::ui::Text* playerName = nullptr;
    engine::ui::InputField* loginEmail = nullptr;
    engine::ui::InputField* loginPassword = nullptr;
    engine::GameObject* loginInvalidEmailorPassword = nullptr;
    engine::GameObject* loginCanvas = nullptr;
    engine::ui::InputField* regiterEmail = nullptr;
    engine::ui::InputField* registerPassword = nullptr;
    engine::ui::InputField* registerNickname = nullptr;
    engine::ui::Text* registerInvalidInput = nullptr;
    engine::GameObject* registerCanvas = nullptr;
    engine::ui::InputField* resetPasswordEmail = nullptr;
    engine::ui::Text* resetPasswordInformationText = nullptr;
    /// Forgets every screen object above (their scene is going away).
    void clearScreenLinks();

    // --- the rooms ---
    bool roomOwner = false;      // this device created the room
    bool opponentReady = false;  // the opponent's "ready" has arrived
    bool imReady = false;        // this device finished its reveal
    bool isInMaster = false;     // connected to the room service
    bool isInLobby = false;      // in the default lobby
    std::string lastSettledMatch;  // the server's id of the last match it paid out here

    // --- the player's data ---
    std::string sentString;     // the last "sentTo" record read
    std::string requestString;  // the last "requestFrom" record read
    /// The local wall clock of the date-time records (tests set "now").
    std::function<std::chrono::system_clock::time_point()> wallClock = [] { return std::chrono::system_clock::now(); };

    // --- life cycle ---
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    // --- the clients it owns, for components that raise room events or send messages ---
    platform::backend::BackendClient& backend() { return *backend_; }
    rooms::RoomClient& roomClient() { return *roomClient_; }
    /// The chat connection, or null before the first connectToChat.
    platform::chat::ChatClient* chat() { return chat_.get(); }

    // --- logins ---
    /// The guest login with the device's custom id.
    void Login();
    /// The e-mail login: the stored address and password, else the login dialog's fields.
    void LoginWithEmailAccount();
    /// The registration dialog's confirm button.
    void RegisterNewAccountWithID();
    /// The back-end login with the social network's access token.
    void LoginWithFacebook();
    /// The reset dialog's confirm button: sends the recovery e-mail.
    void resetPassword();
    /// The common continuation of every login: the real-time token, then rooms, data and chat.
    void GetPhotonToken();
    /// The real-time token arrived: connect the room service and the chat, load the data.
    void OnPhotonAuthenticationSuccess(const platform::backend::RealtimeTokenResult& result);
    /// A failed back-end call of the login: a log line.
    void OnPlayFabError(const BackendError& error);
    /// Back to the login scene with the persistent components gone; the next start logs in again.
    void switchUser();
    /// The main-menu screen on with the player's name and picture, the loading screen off.
    void showMenu();
    /// The menu's name change after its checks: the display name, then "PlayerName", then the
    /// stored guest name and `nameMy`; `done` runs with the new name once all of that succeeded.
    void updatePlayerName(const std::string& newName, std::function<void(const std::string&)> done);

    // --- the player's data ---
    /// The first-login record of a new account (the owned lists are the server's, see claimStartingGrant).
    void setInitNewAccountData();
    void setUsedCue(int index, int power, int aim, int time);
    // --- the coins: only the back-end changes them; the game shows what each operation answers ---
    /// The starting coins, which the server gives once per account (later calls only refresh).
    void claimStartingGrant();
    /// A reward the server checks and pays: "share" (ref: the match), "invite" (ref: the
    /// invited friend's social id) or "inbox" (ref: the invited friend's social id). Nothing offline.
    void claimReward(const std::string& reason, const std::string& ref);
    /// The balance, the owned cues and chat packs of an operation's answer into the game state.
    void applyHoldings(const platform::backend::CoinHoldings& holdings);
    /// Reads the balance the server keeps (after coins that others gave: a gift, a prize, a video).
    void refreshBalance();
    void updateCoinsTextMenu();
    void updateCoinsTextShop();
    /// Loads the own data into the game state, then waits for the lobby to load "Menu".
    void getPlayerDataRequest();
    void getPlayerCoinRequestedRegisteredTime(const std::string& forUser, const std::string& type);
    void setPlayerCoinRequestedRegisteredTime(const std::string& forUser, const std::string& type);
    void setPlayerCoinRequestedRegisteredTimeToNull(const std::string& forUser, const std::string& type);
    /// Seconds left of the 24-hour cool-down that started at `dt` (0 for none).
    double convertStringToDateTimeInSeconds(const std::string& dt) const;

    // --- the rooms ---
    /// Loads "Menu" once the room service is on its master and in the lobby (checked every 0.1 s).
    engine::Routine loadSceneMenu();
    /// Joins a random room of the current table.
    void JoinRoomAndStartGame();
    /// Leaves the room service.
    void DisconnecteFromPhoton();
    void onConnectedToMaster() override;
    void onJoinedLobby() override;
    void onJoinRandomFailed(int code, const std::string& message) override;
    void onCreateRoomFailed(int code, const std::string& message) override;
    void onCreatedRoom() override;
    void onJoinedRoom() override;
    void onLeftRoom() override;
    void onPlayerEnteredRoom(const rooms::Player& player) override;
    void onPlayerLeftRoom(const rooms::Player& player) override;
    void onMatchStarted(int match) override;
    void onMatchRefused(int match, const std::string& reason) override;
    void onMatchSettled(int match, const std::string& matchId, const std::string& winner) override;
    /// The number of the room's match that began last (what a result report names).
    int currentMatch = 0;
    /// The number of the room's match the back-end paid out last (its prize is in the balance).
    int settledMatch = 0;
    void onDisconnected(rooms::DisconnectCause cause, const std::string& reason) override;
    // A dropped room link keeps the scene: the client takes the seat back while the clocks wait.
    void onRoomLinkLost(const std::string& reason) override;
    void onSeatResumed() override;
    void onSeatLost(rooms::SeatLoss why, const std::string& reason) override;
    void onPlayerHeld(const rooms::Player& player) override;
    void onPlayerBack(const rooms::Player& player) override;
    /// Every room event of the match.
    void OnEvent(std::uint8_t code, const rooms::EventContent& content, int senderActor);

    // --- the friends ---
    /// Fetches the friends list and shows it on the friends screen, following their presence.
    void GetPlayfabFriends();

    // --- the chat ---
    /// A new chat connection with this login's token.
    void connectToChat();
    /// The gift of coins (paid by the server, once a day per friend), then its chat message.
    void sendCoinsToFriends(const std::string& id, const std::string& message);
    /// The server's gift of coins from this player to friend `id`; `paid` runs once it is booked.
    void giveCoins(const std::string& id, std::function<void()> paid);
    void askCoinsFromFriends(const std::string& id, const std::string& message);
    void challengeFriend(const std::string& id, const std::string& message);
    void onConnected() override;
    void onDisconnected(const platform::chat::ChatDisconnect& why) override;
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
    void onStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) override;
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& channelName) override;

    // --- shops and invitations (PlayFabManager_shop.cpp, PlayFabManager_social.cpp) ---
    /// Buys a cue ("Cues") or a chat pack ("Chats") of the index: the balance and the owned list
    /// change at once and are written together; `done(true)` once stored. A failed write puts
    /// both back and answers `done(false)`. Nothing (`done(false)`) offline.
    void buyItem(const std::string& listKey, int index, int price, std::function<void(bool stored)> done);
    /// The menu's bulk invitation of social-network friends who do not play yet.
    void inviteFriends();
    /// The bulk invitation's answer: its recipients replace the saved invitation list.
    void HandleResult(const std::string& rawResult);
    /// The inbox's friends: back-end friends with social ids, their names as they arrive.
    void GetFacebookFriends();
    /// Opens the inbox panel.
    void openRewardInvite();

    /// Wraps a callback so that it does nothing once this component is gone (a service's answer
    /// can arrive after the user was switched).
    template <typename F>
    auto whileAlive(F callback) const {
        return alive_.wrap(std::move(callback));
    }

  private:
    // login
    void afterGuestLogin(const platform::backend::LoginResult& result);
    void afterEmailLogin(const platform::backend::LoginResult& result, const std::string& email,
                         const std::string& password);
    void afterRegistration(const platform::backend::LoginResult& result, const std::string& email,
                           const std::string& password, const std::string& nickname);
    void afterSocialLogin(const platform::backend::LoginResult& result);
    void firstLoginCheck(bool newlyCreated);
    void writeIdentity(const std::map<std::string, std::string>& userData);
    void storeLoggedType(LoginKind kind);
    void storeEmailCredentials(const std::string& email, const std::string& password);
    void loadNameFromUserData();
    void showLoadingCanvas();
    void showConnectionLost(const std::string& why);
    /// The connection-lost dialog for a server that cannot be reached, with a retry of a stored login.
    void serverUnreachable(const std::string& why);
    void connectRooms();
    std::string guestName();
    /// The guest's custom id, made and kept on the first guest login of the device.
    std::string guestCustomId();
    engine::StorageSystem* storage() const;
    void traceLogin(const char* kind, bool ok, const std::string& detail = {});

    // rooms
    void requestOpponentData(bool joiner);
    void applyOpponentData(const OpponentIdentity& who);
    void downloadOpponentPicture(const std::string& url);
    void opponentLeftTheMatch(CueController& cue);
    engine::Routine waitAndStartGame();
    bool waitingToStart_ = false;  // waitAndStartGame runs
    // friends
    void showPlayfabFriends(const std::vector<platform::backend::FriendInfo>& friends);

    // chat
    void sendFirstContact(ChatMessageKind kind, const std::string& id, const std::string& payload);
    void handleChatMessage(const std::string& sender, const ChatMessage& message);
    void invitationStopped(const std::string& sender);
    bool refuseInvitationWhilePlaying(const std::string& sender, const ChatMessage& m);
    static void takeStoppingFriendsData(const UserData& data);
    void reconnectChatWhenDue();
    void renewChatToken();

    // data
    void writeUserData(const std::map<std::string, std::string>& data, std::function<void()> onSuccess = {});
    void loadPlayerData(const UserData& data);

    AliveGuard alive_;
    std::unique_ptr<platform::backend::BackendClient> backend_;
    std::unique_ptr<rooms::RoomClient> roomClient_;
    std::unique_ptr<platform::chat::ChatClient> chat_;
    std::unique_ptr<platform::chat::ChatClient> retiredChat_;  // replaced inside its own callback
    std::uint64_t eventHandler_ = 0;  // rooms::EventHandlerId
    std::unique_ptr<ChatReconnectPolicy> chatReconnect_;
    double chatReconnectAt_ = -1;  // unscaled seconds; -1 = no reconnection due
    std::string chatToken_;        // the real-time token issued for the chat application
    bool menuWaitStarted_ = false;
    bool roomTokenRenewed_ = false;  // one fresh token per refused room connection
};

}  // namespace pool::game
