#pragma once
// The long-lived component of the login screen and the social network: it replays the stored
// login at start, takes the login screen's buttons and dialogs, signs in with the social network
// (its first name and picture), and starts the random search from the table selection.
// Sources by concern:
//   FacebookManager.cpp        creation, the login screen's buttons and dialogs, the replay
//   FacebookManager_signin.cpp the social sign-in, the first name and the profile picture
//   FacebookManager_rooms.cpp  the random search the table buttons start

#include "game/social/AliveGuard.h"
#include "platform/engine/core/Component.h"

#include <memory>
#include <optional>
#include <string>

namespace pool::engine {
class GameObject;
namespace ui {
class InputField;
class Text;
}  // namespace ui
}  // namespace pool::engine

#include "platform/social/SocialSignIn.h"
#include "platform/social/SocialTypes.h"

#include <functional>

namespace pool::game {

class FacebookFriendsMenu;
class PlayFabManager;

/// A login the command line asks for (`pool --login`): what a player would press.
struct ScriptedLogin {
    enum class Kind { Guest, Email } kind = Kind::Guest;
    std::string email;
    std::string password;
};

class FacebookManager : public engine::Component {
  public:
    /// Where the social session is kept for the next start, in the credential store.
    static constexpr const char* kSocialSessionKey = "social_session";

    FacebookManager();
    ~FacebookManager() override;
    FacebookManager(const FacebookManager&) = delete;

    PlayFabManager* playFabManager = nullptr;
    bool LoggedIn = false;  // the social sign-in of this run has been taken up

    // Screen objects of the login scene (cleared when it goes away).
    engine::GameObject* splashCanvas = nullptr;
    engine::GameObject* loginCanvas = nullptr;
    engine::GameObject* idLoginDialog = nullptr;
    engine::GameObject* idRegisterDialog = nullptr;
    engine::GameObject* forgetPasswordDialog = nullptr;
    engine::ui::InputField* loginEmail = nullptr;
    engine::ui::InputField* loginPassword = nullptr;
    engine::ui::InputField* regiterEmail = nullptr;
    engine::ui::InputField* registerPassword = nullptr;
    engine::ui::InputField* registerNickname = nullptr;
    engine::ui::InputField* resetPasswordEmail = nullptr;
    engine::GameObject* loginInvalidEmailorPassword = nullptr;
    engine::ui::Text* registerInvalidInput = nullptr;
    engine::ui::Text* resetPasswordInformationText = nullptr;
    engine::GameObject* FbLoginButton = nullptr;
    engine::GameObject* socialWaitDialog = nullptr;  // "finish signing in in the browser", with Cancel
    engine::ui::Text* socialWaitAddress = nullptr;   // the sign-in page's address, to open by hand
    engine::ui::Text* loginMessage = nullptr;        // why the stored login did not go through
    FacebookFriendsMenu* facebookFriendsMenu = nullptr;
    /// Forgets every screen object above (their scene is going away).
    void clearScreenLinks();

    /// A login to make as soon as the login screen shows, once per run (`pool --login`).
    std::optional<ScriptedLogin> scriptedLogin;
    /// Opens the social network's sign-in page (the browser); tests drive the page themselves.
    std::function<bool(const std::string& url)> openSignInPage;
    /// The social network's address.
    std::string socialUrl;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// The social network is ready: replay the stored login.
    void InitCallback();
    /// Replays the stored login kind ("LoggedType"); nothing for none.
    void initSession();

    // The login screen's buttons.
    void GuestLogin();
    void FBLogin();
    void IDLogin();
    void IDLoginButtonPressed();
    void showRegisterDialog();
    void showForgetPasswordDialog();
    void CloseLoginDialog();
    void CloseRegisterDialog();
    void CloseForgetPasswordDialog();
    void showLoadingCanvas();
    /// The login screen again after a failed automatic login, with the dialog that failed.
    void showLoginScreenAfterFailedReplay(bool emailDialog);

    // The social sign-in and the profile.
    /// The sign-in page's answer: signed in, or cancelled (nothing).
    void AuthCallback(const std::optional<platform::social::SocialSession>& session);
    void callApiToGetName();
    void APICallbackName(const std::string& firstName);
    void getMyProfilePicture();
    engine::Routine loadImageMy(std::string url);
    /// The access token of the current social session; empty without one.
    const std::string& accessToken() const { return accessToken_; }
    /// The social user id of the current session; empty without one.
    const std::string& socialUserId() const { return socialUserId_; }
    /// Whether the first name has come (the back-end login of a new account waits for it).
    bool firstNameArrived() const { return firstNameArrived_; }

    /// Stops waiting for the sign-in page (its Cancel button on the login screen).
    void cancelSocialSignIn();
    /// Whether a sign-in page is open and awaited.
    bool waitingForSignIn() const { return signIn_ && signIn_->waiting(); }

    /// The table selection's random search for the current table.
    void startRandomGame();

    // The social network beyond the sign-in (FacebookManager_social.cpp).
    /// Registers the shown/hidden callback with the social network.
    void initSocialNetwork();
    /// The social network's screen covers the game (false) or uncovers it (true): the
    /// simulation stops, and resumes at time scale 2.0.
    void onGameShown(bool gameShown);
    /// Hands the current session's token to the social network's client.
    void shareSessionWithSocialNetwork();
    /// A bulk invitation whose answer is only logged.
    void getFBFriends();
    void HandleResult(const platform::social::AppRequestResult& result);
    /// Destroys this component's object at once (user switch, log-out).
    void destroy();
    /// The social-network friends who do not play yet: one invite row each on the friends screen.
    void getFacebookInvitableFriends();

  private:
    void runScriptedLogin();
    /// The "Facebook" replay: the session of this run or the stored one, then name and picture.
    void replaySocialSession();
    void socialReplayFailed(const std::string& why);
    platform::social::SocialSignIn& signInClient();
    void setActive(engine::GameObject* object, bool active);

    std::unique_ptr<platform::social::SocialSignIn> signIn_;
    std::string accessToken_;
    std::string socialUserId_;
    AliveGuard alive_;
    bool firstNameArrived_ = false;
    int signInAttempt_ = 0;  // the sign-in whose answer counts
};

}  // namespace pool::game
