// FacebookManager: the social sign-in (the network's page in the browser, back on a loopback
// port), the session kept for the next start, the first name and the profile picture.

#include "game/social/FacebookManager.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/web/WebClient.h"

#include <nlohmann/json.hpp>

namespace pool::game {

namespace {

// The session is a secret: it goes to the credential store, as "user id" LF "access token".
constexpr const char* kSocialSession = FacebookManager::kSocialSessionKey;
constexpr const char* kClientId = "pool-game";
constexpr const char* kAgainText = "Sign in with Social again to go on.";

// Splits the stored text at its first line feed. "42\nabc" gives user id "42" and token "abc"; a
// text with no line feed, with nothing before it ("\nabc") or with nothing after it ("42\n", where
// lf + 1 is 3, the size) counts as no session. SocialSession takes the token first, the reverse of
// the stored order.
std::optional<platform::social::SocialSession> storedSession(engine::StorageSystem& storage) {
    auto stored = storage.credentials().password(kSocialSession);
    if (!stored) return std::nullopt;
    const std::string& text = stored->reveal();
    auto lf = text.find('\n');
    if (lf == std::string::npos || lf == 0 || lf + 1 == text.size()) return std::nullopt;
    return platform::social::SocialSession{text.substr(lf + 1), text.substr(0, lf), 0};
}

}  // namespace

// The client is made on first use and then kept, so socialUrl has to be set before the first
// sign-in or profile request; a later change has no effect on it.
platform::social::SocialSignIn& FacebookManager::signInClient() {
    if (!signIn_) {
        platform::social::SocialSignInConfig config;
        config.baseUrl = socialUrl;
        config.clientId = kClientId;
        config.openPage = [this](const std::string& url) {
            // The address is shown before the page is opened, so the player can still open it by
            // hand if the browser does not come up.
            if (socialWaitAddress) socialWaitAddress->text = url;
            if (openSignInPage) return openSignInPage(url);
            auto* app = engine().system<engine::Application>();
            return app && app->openUrl(url);
        };
        signIn_ = std::make_unique<platform::social::SocialSignIn>(config, engine().mainThread());
    }
    return *signIn_;
}

// Once the social session is taken up, the same button joins a room instead of signing in again.
void FacebookManager::FBLogin() {
    if (LoggedIn) {
        if (playFabManager) playFabManager->JoinRoomAndStartGame();
        return;
    }
    // Each sign-in remembers its own number, and its answer counts only while that number is
    // current. If attempt 1 is cancelled the counter goes to 2, so an answer to attempt 1 is
    // dropped, and the next try runs as attempt 3.
    const int attempt = ++signInAttempt_;
    bool started = signInClient().signIn(alive_.wrap(
        [this, attempt](const std::optional<platform::social::SocialSession>& session, const std::string& why) {
            if (attempt != signInAttempt_) return log::info("social: a sign-in the player cancelled came back; ignored");
            if (!session) log::info("social: no sign-in: {}", why);
            AuthCallback(session);
        }));
    if (started) setActive(socialWaitDialog, true);
}

void FacebookManager::IDLogin() {
    // Tested here as well because FBLogin() would join a room for a player who is already logged
    // in.
    if (LoggedIn) return;
    FBLogin();
}

void FacebookManager::cancelSocialSignIn() {
    // Raised before cancel(), so an answer that arrives during the cancel already carries an
    // outdated number.
    ++signInAttempt_;  // whatever the waiting sign-in brings back is dropped
    if (signIn_) signIn_->cancel();
    setActive(socialWaitDialog, false);
}

// Keeps the new session in memory and in storage, then hands over to initSession(). Since
// LoggedType has just been set to "Facebook", that leads to replaySocialSession(), which finds
// accessToken_ filled and does not read the credential store.
void FacebookManager::AuthCallback(const std::optional<platform::social::SocialSession>& session) {
    setActive(socialWaitDialog, false);
    if (!session) return;  // cancelled or closed: the login screen stays as it was
    accessToken_ = session->accessToken;
    socialUserId_ = session->userId;
    shareSessionWithSocialNetwork();
    GameManager::Instance().facebookIDMy = socialUserId_;
    if (auto* storage = engine().system<engine::StorageSystem>()) {
        // The order, user id and then token, must match what storedSession() splits.
        storage->credentials().storePassword(kSocialSession, log::Secret(socialUserId_ + "\n" + accessToken_));
        storage->preferences().setString("LoggedType", "Facebook");
        storage->preferences().save();
    }
    setActive(loginCanvas, false);
    setActive(splashCanvas, true);
    initSession();
}

// A session already in memory goes before the stored one. The name and the picture are requested
// side by side, but only the picture's answer leads on to the back-end login.
void FacebookManager::replaySocialSession() {
    if (accessToken_.empty()) {
        auto* storage = engine().system<engine::StorageSystem>();
        auto stored = storage ? storedSession(*storage) : std::nullopt;
        if (!stored) return socialReplayFailed("no social session is kept on this device");
        accessToken_ = stored->accessToken;
        socialUserId_ = stored->userId;
    }
    shareSessionWithSocialNetwork();
    GameManager::Instance().facebookIDMy = socialUserId_;
    // Reset before the request goes out, because the request's callbacks are what set it again.
    firstNameArrived_ = false;
    callApiToGetName();
    getMyProfilePicture();
    // Set without waiting for the two answers; socialReplayFailed() takes it back if the picture
    // request fails.
    LoggedIn = true;
}

// Drops the session from memory and from the credential store, so the same token is not tried
// again, and returns the player to the login buttons with a message. LoggedType is left alone:
// while it says "Facebook", the next replay finds no session and ends here again.
void FacebookManager::socialReplayFailed(const std::string& why) {
    log::info("social: the stored sign-in did not go through: {}", why);
    LoggedIn = false;
    accessToken_.clear();
    socialUserId_.clear();
    if (auto* storage = engine().system<engine::StorageSystem>()) storage->credentials().deletePassword(kSocialSession);
    setActive(splashCanvas, false);
    setActive(loginCanvas, true);
    if (loginMessage) {
        loginMessage->text = kAgainText;
        loginMessage->gameObject().setActive(true);
    }
}

// A missing name does not stop the login. Each outcome, be it a name, an unusable answer or a
// failed request, sets firstNameArrived_, since a login waiting for that flag would otherwise
// never go on. Without a name, nameMy keeps its old value.
void FacebookManager::callApiToGetName() {
    signInClient().graphMe({accessToken_, socialUserId_, 0}, "first_name", alive_.wrap([this](const std::string& answer) {
                               // With exceptions turned off, text that is not JSON parses to a
                               // discarded value, which then fails is_object().
                               auto body = nlohmann::json::parse(answer, nullptr, false);
                               if (body.is_object() && body.contains("first_name") && body["first_name"].is_string())
                                   return APICallbackName(body["first_name"].get<std::string>());
                               log::warn("social: the first name is missing from the answer");
                               firstNameArrived_ = true;
                           }),
                           alive_.wrap([this](const std::string& why) {
                               log::warn("social: no first name: {}", why);
                               firstNameArrived_ = true;
                           }));
}

void FacebookManager::APICallbackName(const std::string& firstName) {
    // The name is stored before the flag is raised, so whoever waits for the flag finds the name
    // in place.
    GameManager::Instance().nameMy = firstName;
    firstNameArrived_ = true;
}

// Unlike the name, the picture's address is required: an answer without it, or a failed request,
// ends the replay through socialReplayFailed().
void FacebookManager::getMyProfilePicture() {
    signInClient().graphMe(
        {accessToken_, socialUserId_, 0}, "picture.width(200).height(200)", alive_.wrap([this](const std::string& answer) {
            auto body = nlohmann::json::parse(answer, nullptr, false);
            const nlohmann::json* url = nullptr;
            // The expected shape is {"picture": {"data": {"url": "..."}}}. Each level is checked
            // before it is indexed, because operator[] throws on a string or number and adds a
            // null entry for a missing key.
            if (body.is_object() && body.contains("picture") && body["picture"].is_object() &&
                body["picture"].contains("data") && body["picture"]["data"].is_object() &&
                body["picture"]["data"].contains("url") && body["picture"]["data"]["url"].is_string())
                url = &body["picture"]["data"]["url"];
            if (!url) return socialReplayFailed("the picture answer has no address");
            GameManager::Instance().avatarMyUrl = url->get<std::string>();
            // The image loads on its own while the back-end login starts; the login needs only the
            // address stored above. The address is copied out because url points into body, which
            // ends with this callback.
            startRoutine(loadImageMy(url->get<std::string>()));
            if (playFabManager) playFabManager->LoginWithFacebook();
        }),
        alive_.wrap([this](const std::string& why) { socialReplayFailed(why); }));
}

// The url is taken by value so that the coroutine owns it across the wait. A failed download is
// only logged: avatarMy stays as it was and the login is not affected.
engine::Routine FacebookManager::loadImageMy(std::string url) {
    auto* web = engine().system<engine::WebClient>();
    if (!web) co_return;
    engine::DownloadHandle picture = web->downloadImage(url);
    co_await picture->wait();
    if (!picture->succeeded()) {
        log::warn("social: the profile picture did not come: {}", picture->error().message);
        co_return;
    }
    GameManager::Instance().avatarMy = std::make_shared<engine::Image>(picture->image());
}

}  // namespace pool::game
