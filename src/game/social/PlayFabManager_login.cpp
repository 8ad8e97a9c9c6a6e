// PlayFabManager: the logins, the common continuation to the real-time token, the name change,
// showMenu and switchUser.

#include "game/social/ConnectionLostController.h"
#include "game/social/EmailPattern.h"
#include "game/social/FacebookManager.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"

#include "game/ads/AdComponents.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/render/Texture.h"
#include "platform/rooms/RoomClient.h"

#include <cstdio>
#include <random>

namespace pool::game {

using platform::backend::LoginResult;

namespace {

// Names both a local preference and a record in the account's data. serverUnreachable takes the
// presence of the preference as the sign of a stored login.
constexpr const char* kLoggedType = "LoggedType";
// The same key is used in the protected storage and in the preferences; guestCustomId moves the
// value from the second to the first.
constexpr const char* kUniqueIdentifier = "unique_identifier";
constexpr const char* kGuestPlayerName = "GuestPlayerName";
// Once this preference exists, LoginWithEmailAccount uses the stored login instead of the input
// fields.
constexpr const char* kEmailAccount = "email_account";
constexpr const char* kPassword = "password";
constexpr const char* kInvalidInput = "Invalid input specified";
constexpr const char* kEmailSent = "Email sent to your address. Check your inbox";
constexpr const char* kNoSuchAccount = "Account with specified email doesn't exist";
constexpr const char* kGameVersion = "1.0";
// Compared with std::string::size(), so it counts bytes: an accented letter in UTF-8 counts as
// two.
constexpr int kMinPasswordLength = 6;

/// The persistent objects the switch of user destroys, by object name.
constexpr const char* kPersistentServices[] = {"PlayFabManager", "FacebookManager", "ConnectionLostController",
                                               kAdObjectName};

/// A version-4 GUID in its 36-character lower-case hyphenated form.
std::string newGuid() {
    std::random_device random;
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(random() & 0xFF);
    // The high half of byte 6 becomes the version digit 4: 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become 10, the variant mark, so that group starts with 8, 9, a or
    // b: 0xFF turns into 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Separates "no answer at all" from a refusal by the server. The callers offer a retry or a
// connection dialog for the first and show the server's message or a label for the second, so both
// conditions must hold.
bool unreachable(const platform::backend::BackendError& error) { return error.httpStatus == 0 && error.code == "ConnectionFailed"; }

// Accepts null, so callers can pass canvases that the current scene doesn't have.
void setActive(engine::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// Also switches the label's object on, because the callers hide it before they start a new
// attempt.
void showLabel(engine::ui::Text* label, const std::string& text) {
    if (!label) return;
    label->text = text;
    label->gameObject().setActive(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The three logins

void PlayFabManager::Login() {
    const std::string customId = guestCustomId();
    traceStep(trace, "login", {{"kind", std::string("guest")}, {"result", std::string("started")}});
    backend_->loginWithCustomId(
        customId, true, whileAlive([this](const LoginResult& r) { afterGuestLogin(r); }),
        whileAlive([this](const BackendError& e) {
            traceLogin("guest", false, e.code);
            // Returns before loginRefusal is set, so that field holds a refusal by the server and
            // not a lost connection.
            if (unreachable(e)) return serverUnreachable("The game server cannot be reached.");
            loginRefusal = "The guest login failed: " + e.message;
            showConnectionLost(*loginRefusal);
        }));
}

// PlayFabId has to be set first: the trace, firstLoginCheck, writeIdentity and the token step all
// read it. The name is stored on the account and in GameManager from the same value, so the two
// agree.
void PlayFabManager::afterGuestLogin(const LoginResult& result) {
    PlayFabId = result.playerId;
    loginKind = LoginKind::Guest;
    traceLogin("guest", true, result.newlyCreated ? "new account" : "");
    firstLoginCheck(result.newlyCreated);
    std::string name = guestName();
    writeIdentity({{kLoggedType, "Guest"}, {"PlayerName", name}});
    GameManager::Instance().nameMy = name;
    storeLoggedType(LoginKind::Guest);
    showLoadingCanvas();
    GetPhotonToken();
}

std::string PlayFabManager::guestCustomId() {
    // The id is the guest account's only credential: it is kept with the password in the
    // protected storage, not in the plain preferences (an id an older version left there moves).
    engine::StorageSystem& store = *storage();
    engine::Preferences& prefs = store.preferences();
    // An id in the protected storage wins, and the preferences are then not looked at. Returning a
    // different id here would log the player into a different guest account.
    if (auto kept = store.credentials().password(kUniqueIdentifier)) return kept->reveal();
    std::string customId = prefs.getString(kUniqueIdentifier);
    if (customId.empty()) customId = newGuid();
    if (!store.credentials().storePassword(kUniqueIdentifier, log::Secret(customId))) {
        // Nowhere safer to keep it: the preferences still keep the account from being lost.
        prefs.setString(kUniqueIdentifier, customId);
        // The id remains in the preferences, so the next call finds it there and tries again to
        // move it into the protected storage.
        prefs.save();
        return customId;
    }
    // Reached only after the protected storage has accepted the id. Deleting the old copy any
    // earlier could lose the account if that store failed.
    if (prefs.hasKey(kUniqueIdentifier)) {
        prefs.deleteKey(kUniqueIdentifier);
        prefs.save();
    }
    return customId;
}

// The name is made once and then kept, so a guest has the same one at each login. Digits 4, 0, 7,
// 1, 8, 2 give "Guest407182". updatePlayerName overwrites the same preference.
std::string PlayFabManager::guestName() {
    engine::Preferences& prefs = storage()->preferences();
    std::string name = prefs.getString(kGuestPlayerName);
    if (!name.empty()) return name;
    name = "Guest";
    for (int i = 0; i < 6; ++i) name += static_cast<char>('0' + engine().random().range(0, 9));  // 0 to 8
    prefs.setString(kGuestPlayerName, name);
    prefs.save();
    return name;
}

void PlayFabManager::LoginWithEmailAccount() {
    setActive(loginInvalidEmailorPassword, false);
    engine::StorageSystem& store = *storage();
    std::string email, password;
    // A stored address means this is a replay, and the input fields are ignored. If no password is
    // stored beside it, the password is sent empty.
    if (store.preferences().hasKey(kEmailAccount)) {
        email = store.preferences().getString(kEmailAccount);
        if (auto stored = store.credentials().password(kPassword)) password = stored->reveal();
    } else {
        email = loginEmail ? loginEmail->text() : "";
        password = loginPassword ? loginPassword->text() : "";
    }
    traceStep(trace, "login", {{"kind", std::string("email")}, {"result", std::string("started")}});
    backend_->loginWithEmail(
        email, password,
        whileAlive([this, email, password](const LoginResult& r) { afterEmailLogin(r, email, password); }),
        whileAlive([this](const BackendError& e) {
            traceLogin("email", false, e.code);
            if (unreachable(e)) return serverUnreachable("The game server cannot be reached.");
            log::info("login: the e-mail login was refused: {}", e.message);
            loginRefusal = "The e-mail login failed: " + e.message;
            // Shown for a refusal only; an unreachable server has already returned above, since it
            // says nothing about the password.
            setActive(loginInvalidEmailorPassword, true);
            // A stored login that fails would leave the loading screen up for good: go back to
            // the login dialog, where its label shows.
            if (fbManager && splashCanvas && splashCanvas->activeSelf()) fbManager->showLoginScreenAfterFailedReplay(true);
        }));
}

// The credentials are stored here, after the server has accepted them, so a mistyped password is
// not replayed at the next start.
void PlayFabManager::afterEmailLogin(const LoginResult& result, const std::string& email, const std::string& password) {
    PlayFabId = result.playerId;
    loginKind = LoginKind::EmailAccount;
    traceLogin("email", true);
    setActive(loginCanvas, false);
    storeEmailCredentials(email, password);
    storeLoggedType(LoginKind::EmailAccount);
    firstLoginCheck(result.newlyCreated);
    // The name arrives later through its own request; the token request below does not wait for
    // it.
    loadNameFromUserData();
    showLoadingCanvas();
    GetPhotonToken();
}

void PlayFabManager::RegisterNewAccountWithID() {
    std::string email = regiterEmail ? regiterEmail->text() : "";
    std::string password = registerPassword ? registerPassword->text() : "";
    std::string nickname = registerNickname ? registerNickname->text() : "";
    // The null test must come before gameObject() is called on the label; the check inside
    // setActive would be too late for that.
    setActive(registerInvalidInput ? &registerInvalidInput->gameObject() : nullptr, false);
    // Bad input stops here without a request. A five-byte password is refused, a six-byte one
    // passes.
    if (!isValidEmail(email) || password.size() < kMinPasswordLength || nickname.empty()) {
        showLabel(registerInvalidInput, kInvalidInput);
        return;
    }
    traceStep(trace, "login", {{"kind", std::string("register")}, {"result", std::string("started")}});
    backend_->registerUser(email, password, false,
                           whileAlive([this, email, password, nickname](const LoginResult& r) {
                               afterRegistration(r, email, password, nickname);
                           }),
                           whileAlive([this](const BackendError& e) {
                               traceLogin("register", false, e.code);
                               // Shows the dialog directly instead of going through
                               // serverUnreachable, so no automatic retry is started and the typed
                               // registration stays as it is.
                               if (unreachable(e)) return showConnectionLost("The game server cannot be reached.");
                               showLabel(registerInvalidInput, e.message);
                           }));
}

// A registered account is new by definition, so the starting data and coins are requested
// directly, without firstLoginCheck. The nickname goes into GameManager and the account data
// together.
void PlayFabManager::afterRegistration(const LoginResult& result, const std::string& email, const std::string& password,
                                       const std::string& nickname) {
    PlayFabId = result.playerId;
    loginKind = LoginKind::EmailAccount;
    traceLogin("register", true);
    setActive(registerCanvas, false);
    storeEmailCredentials(email, password);
    storeLoggedType(LoginKind::EmailAccount);
    GameManager::Instance().nameMy = nickname;
    setInitNewAccountData();
    claimStartingGrant();
    writeIdentity({{kLoggedType, "EmailAccount"}, {"PlayerName", nickname}});
    showLoadingCanvas();
    GetPhotonToken();
}

void PlayFabManager::LoginWithFacebook() {
    if (!fbManager) return log::warn("login: no social-network component for the social login");
    traceStep(trace, "login", {{"kind", std::string("social")}, {"result", std::string("started")}});
    backend_->loginWithSocialToken(
        fbManager->accessToken(), true, whileAlive([this](const LoginResult& r) { afterSocialLogin(r); }),
        whileAlive([this](const BackendError& e) {
            traceLogin("social", false, e.code);
            if (unreachable(e)) return serverUnreachable("The game server cannot be reached.");
            loginRefusal = "The social login failed: " + e.message;
            showConnectionLost(*loginRefusal);
        }));
}

// Whether the account is new decides where the name comes from: the stored "PlayerName" record for
// an existing one, the social first name for a new one.
void PlayFabManager::afterSocialLogin(const LoginResult& result) {
    PlayFabId = result.playerId;
    loginKind = LoginKind::Facebook;
    traceLogin("social", true, result.newlyCreated ? "new account" : "");
    firstLoginCheck(result.newlyCreated);
    GameManager& gm = GameManager::Instance();
    std::map<std::string, std::string> data = {{kLoggedType, "Facebook"},
                                               {"FacebookID", fbManager ? fbManager->socialUserId() : ""},
                                               {"PlayerAvatarUrl", gm.avatarMyUrl.value_or("")}};
    if (!result.newlyCreated) {
        // data has no "PlayerName" entry here, so this write does not send a name over the stored
        // one that is loaded next.
        writeIdentity(data);
        loadNameFromUserData();  // the stored name wins over the social first name
    } else {
        // A new account's "PlayerName" is the social first name: wait for it if it is not in yet.
        startRoutine([](PlayFabManager* self, std::map<std::string, std::string> data) -> engine::Routine {
            // self and data are parameters, not captures, because a coroutine copies its
            // parameters into its frame, while captures would live in the lambda object, which is
            // gone once this statement ends. The condition rereads fbManager each time, so the
            // wait also ends when there is no such component; the name may then be empty.
            co_await engine::WaitUntil([self] { return !self->fbManager || self->fbManager->firstNameArrived(); });
            data["PlayerName"] = GameManager::Instance().nameMy.value_or("");
            self->writeIdentity(data);
        }(this, data));
    }
    // Runs at once in both cases; a new account's name may still be on its way.
    GetPhotonToken();
}

// The old message is hidden first, so the label that appears belongs to this request.
void PlayFabManager::resetPassword() {
    setActive(resetPasswordInformationText ? &resetPasswordInformationText->gameObject() : nullptr, false);
    std::string email = resetPasswordEmail ? resetPasswordEmail->text() : "";
    backend_->sendAccountRecoveryEmail(email, whileAlive([this] { showLabel(resetPasswordInformationText, kEmailSent); }),
                                       whileAlive([this](const BackendError& e) {
                                           log::info("login: no recovery e-mail: {}", e.message);
                                           showLabel(resetPasswordInformationText, kNoSuchAccount);
                                       }));
}

// ---------------------------------------------------------------------------------------------
// What every login does

void PlayFabManager::firstLoginCheck(bool newlyCreated) {
    // A new account can't have any records yet, so the lookup is skipped.
    if (newlyCreated) {
        setInitNewAccountData();
        claimStartingGrant();
        return;
    }
    backend_->getUserData(PlayFabId, whileAlive([this](const UserData& data) {
                              // The presence of the record counts, not its value. An account whose
                              // first data write failed has no such record, and therefore gets its
                              // starting data and claim at the next login.
                              if (data.count("FirstTitleLogin")) return;
                              setInitNewAccountData();
                              claimStartingGrant();
                          }),
                          whileAlive([this](const BackendError& e) { OnPlayFabError(e); }));
}

void PlayFabManager::writeIdentity(const std::map<std::string, std::string>& userData) {
    // The display name is always the account's own id: friends are found by it.
    backend_->updateDisplayName(PlayFabId, {}, whileAlive([](const BackendError& e) {
                                    log::warn("login: the display name was not written: {}", e.message);
                                }));
    // Sent without waiting for the display name; either write can fail without stopping the other.
    writeUserData(userData);
}

// A missing record leaves nameMy unchanged. The callback writes to GameManager and needs nothing
// from this object.
void PlayFabManager::loadNameFromUserData() {
    backend_->getUserData(PlayFabId, whileAlive([](const UserData& data) {
                              if (auto it = data.find("PlayerName"); it != data.end())
                                  GameManager::Instance().nameMy = it->second.value;
                          }),
                          whileAlive([this](const BackendError& e) { OnPlayFabError(e); }));
}

// Keeps the login kind on the device, while writeIdentity sends it to the account under the same
// key.
void PlayFabManager::storeLoggedType(LoginKind kind) {
    engine::Preferences& prefs = storage()->preferences();
    prefs.setString(kLoggedType, loggedTypeName(kind));
    prefs.save();
}

// The address goes to the plain preferences and the password to the credential store.
// LoginWithEmailAccount reads both back, with the address as the sign that a stored login exists.
void PlayFabManager::storeEmailCredentials(const std::string& email, const std::string& password) {
    engine::StorageSystem& store = *storage();
    store.preferences().setString(kEmailAccount, email);
    store.credentials().storePassword(kPassword, log::Secret(password));
    store.preferences().save();
}

// With a social component present, that component switches the canvases; otherwise the login
// canvas is swapped for the splash here.
void PlayFabManager::showLoadingCanvas() {
    if (fbManager) return fbManager->showLoadingCanvas();
    setActive(loginCanvas, false);
    setActive(splashCanvas, true);
}

void PlayFabManager::showConnectionLost(const std::string& why) {
    log::warn("login: {}", why);
    GameManager& gm = GameManager::Instance();
    if (gm.connectionLost) gm.connectionLost->showDialog(why);
}

// A stored login is tried again by itself while the server is away (it may be restarting): the
// dialog stays up meanwhile and still offers offline play. A login typed by a person waits for
// their retry, so that what they typed is not wiped.
void PlayFabManager::serverUnreachable(const std::string& why) {
    servicesUnreachable = true;
    showConnectionLost(why);
    GameManager& gm = GameManager::Instance();
    // storeLoggedType writes this key after an accepted login, so a first login typed on a new
    // device gets the dialog without the automatic retry.
    if (gm.connectionLost && storage()->preferences().hasKey(kLoggedType)) gm.connectionLost->retrySoon();
}

// PlayFabId must already be set when ok is true, since it goes into the step. An empty detail is
// left out instead of being traced as an empty field: a guest login to an existing account gives
// kind, result and playerId.
void PlayFabManager::traceLogin(const char* kind, bool ok, const std::string& detail) {
    if (!trace) return;
    const std::string result = ok ? "ok" : "failed";
    // A login names its player (the public id, never a secret), so outside checks find the account.
    if (ok && detail.empty())
        trace->step("login", {{"kind", std::string(kind)}, {"result", result}, {"playerId", PlayFabId}});
    else if (ok)
        trace->step("login", {{"kind", std::string(kind)}, {"result", result}, {"detail", detail}, {"playerId", PlayFabId}});
    else if (detail.empty())
        trace->step("login", {{"kind", std::string(kind)}, {"result", result}});
    else
        trace->step("login", {{"kind", std::string(kind)}, {"result", result}, {"detail", detail}});
}

// ---------------------------------------------------------------------------------------------
// The continuation: real-time token, rooms, data, chat

void PlayFabManager::GetPhotonToken() {
    // The logins meet here. Rooms, player data and chat start from the success callback, so after
    // a failure none of them begins. Any failure is logged, and an unreachable server also brings
    // up the dialog.
    backend_->getRealtimeToken(PhotonAppID,
                               whileAlive([this](const platform::backend::RealtimeTokenResult& r) {
                                   OnPhotonAuthenticationSuccess(r);
                               }),
                               whileAlive([this](const BackendError& e) {
                                   OnPlayFabError(e);
                                   if (unreachable(e)) serverUnreachable("The game server cannot be reached.");
                               }));
}

void PlayFabManager::OnPhotonAuthenticationSuccess(const platform::backend::RealtimeTokenResult& result) {
    // Must be stored before connectRooms, which puts it into the authentication values.
    authToken = result.token;
    traceStep(trace, "token", {{"received", true}});
    connectRooms();
    // Does not wait for the room connection. Its answer leads through loadPlayerData to the menu
    // routine.
    getPlayerDataRequest();
    connectToChat();
}

void PlayFabManager::connectRooms() {
    // The player id serves as both the user id and the "username" value, paired with the token
    // just received. These values are set before connect, which opens the connection that uses
    // them.
    roomClient_->setAuthValues({PlayFabId, {{"username", PlayFabId}, {"Token", authToken}}});
    rooms::ConnectionSettings settings;
    settings.host = services.rooms.host;
    settings.port = services.rooms.port;
    settings.applicationId = PhotonAppID;
    settings.gameVersion = kGameVersion;
    // A refused connect is only logged; the data request and the chat still go ahead.
    if (!roomClient_->connect(settings)) log::warn("rooms: already connected or connecting");
}

void PlayFabManager::OnPlayFabError(const BackendError& error) {
    log::warn("backend: {} ({})", error.message, error.code);
}

// ---------------------------------------------------------------------------------------------
// The menu's name change, showMenu, switchUser

void PlayFabManager::updatePlayerName(const std::string& newName, std::function<void(const std::string&)> done) {
    backend_->updateDisplayName(
        PlayFabId,
        whileAlive([this, newName, done] {
            // This callback uses this without a wrapper of its own because writeUserData runs it
            // from inside its whileAlive callback.
            writeUserData({{"PlayerName", newName}}, [this, newName, done] {
                engine::Preferences& prefs = storage()->preferences();
                // The guest login sends the name from this preference to the account, so without
                // this update the next guest login would bring the old name back.
                prefs.setString(kGuestPlayerName, newName);
                prefs.save();
                GameManager::Instance().nameMy = newName;
                if (done) done(newName);
            });
        }),
        whileAlive([](const BackendError& e) { log::warn("menu: the name was not changed: {}", e.message); }));
}

// The menu is switched on and filled before the splash is switched off, so the screen is not left
// without either. A missing name shows as an empty text; a missing avatar leaves the current
// picture.
void PlayFabManager::showMenu() {
    GameManager& gm = GameManager::Instance();
    setActive(menuCanvas, true);
    if (playerName) playerName->text = gm.nameMy.value_or("");
    if (playerAvatar && gm.avatarMy) playerAvatar->sprite = engine::Sprite::of(engine::Texture::fromImage(*gm.avatarMy));
    setActive(splashCanvas, false);
}

void PlayFabManager::switchUser() {
    log::info("login: switching the user");
    engine::Scene& persistent = engine().scenes().persistentScene();
    // These objects sit in the persistent scene, which a scene load does not clear, so the old
    // player's services have to be removed explicitly. The search includes inactive objects, and a
    // name that isn't found is passed over.
    for (const char* name : kPersistentServices)
        if (engine::GameObject* object = persistent.findIncludingInactive(name)) persistent.destroy(*object);
    GameManager& gm = GameManager::Instance();
    // GameManager is not among the names destroyed above, so the previous player's picture, login
    // flag and coins are cleared by hand.
    gm.avatarMy.reset();
    gm.logged = false;
    gm.resetAllData();
    gm.coinsCount = 0;
    // Comes last, so that the login scene starts after the old player's state has been cleared.
    engine().scenes().loadScene("LoginSplash");
}

}  // namespace pool::game
