// FacebookManager: creation, the replay of the stored login, and the login screen's buttons and
// dialogs.

#include "game/social/FacebookManager.h"

#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

FacebookManager::FacebookManager() = default;
FacebookManager::~FacebookManager() = default;

// The first awake() with GameManager's logged flag unset starts the social network and replays the
// stored login. The flag records that this set-up has run, not that a player is signed in, so a
// manager that awakes while it is set only registers itself and looks up playFabManager.
void FacebookManager::awake() {
    GameManager& gm = GameManager::Instance();
    gm.facebookManager = this;
    engine().scenes().dontDestroyOnLoad(gameObject());
    // This lookup has to come before InitCallback(): initSession() returns without a word when
    // playFabManager is null, and with logged already set another awake() does not repeat the
    // replay.
    if (engine::GameObject* pm = find("PlayFabManager")) playFabManager = pm->getComponent<PlayFabManager>();
    if (!gm.logged) {
        // Our social network needs no set-up of its own: it is ready at once.
        gm.logged = true;
        initSocialNetwork();
        InitCallback();
    }
}

void FacebookManager::start() {
    GameManager& gm = GameManager::Instance();
    gm.facebookManager = this;
    if (auto* app = engine().system<engine::Application>()) app->setScreenSleep(false);
    if (!FbLoginButton) FbLoginButton = find("FbLoginButton");
    facebookFriendsMenu = gm.facebookFriendsMenu;
    runScriptedLogin();
}

void FacebookManager::onDestroy() {
    GameManager& gm = GameManager::Instance();
    // The registration is taken back only if it is still this object's, so a manager that has
    // registered since then keeps its place.
    if (gm.facebookManager == this) gm.facebookManager = nullptr;
    // The guard ends before the cancel, so the callbacks wrapped by alive_ are already cut off
    // when cancel() runs.
    alive_.end();
    if (signIn_) signIn_->cancel();
}

// This object outlives the login scene, and these are plain pointers into it. The handlers test
// each pointer before use, so once they are cleared a late answer skips the screen work instead of
// touching destroyed objects.
void FacebookManager::clearScreenLinks() {
    splashCanvas = loginCanvas = idLoginDialog = idRegisterDialog = forgetPasswordDialog = nullptr;
    loginEmail = loginPassword = regiterEmail = registerPassword = registerNickname = resetPasswordEmail = nullptr;
    loginInvalidEmailorPassword = FbLoginButton = socialWaitDialog = nullptr;
    loginMessage = socialWaitAddress = nullptr;
    registerInvalidInput = resetPasswordInformationText = nullptr;
}

void FacebookManager::InitCallback() {
    log::debug("social: initialised");
    initSession();
}

// A missing or unknown LoggedType starts nothing and leaves the screen as it is. AuthCallback()
// also ends here, so a fresh social sign-in and a replayed one take the same path.
void FacebookManager::initSession() {
    engine::StorageSystem* storage = engine().system<engine::StorageSystem>();
    if (!storage || !playFabManager) return;
    std::string loggedType = storage->preferences().getString("LoggedType");
    if (loggedType == "Facebook") {
        replaySocialSession();
    } else if (loggedType == "Guest") {
        playFabManager->Login();
    } else if (loggedType == "EmailAccount") {
        playFabManager->LoginWithEmailAccount();
    }
}

void FacebookManager::runScriptedLogin() {
    if (!scriptedLogin || !playFabManager) return;
    // The request is emptied before the check for a stored login, so it is used up even when the
    // stored login wins. Without a playFabManager the line above returns first and the request is
    // kept.
    ScriptedLogin login = *std::exchange(scriptedLogin, std::nullopt);
    engine::StorageSystem* storage = engine().system<engine::StorageSystem>();
    if (storage && storage->preferences().hasKey("LoggedType")) return;  // the stored login runs instead
    if (login.kind == ScriptedLogin::Kind::Guest) return GuestLogin();
    // LoginWithEmailAccount() takes no arguments, so the dialog is opened and its fields filled
    // before the call.
    IDLoginButtonPressed();
    if (loginEmail) loginEmail->setText(login.email);
    if (loginPassword) loginPassword->setText(login.password);
    playFabManager->LoginWithEmailAccount();
}

void FacebookManager::setActive(engine::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// --- the login screen's buttons ---

void FacebookManager::GuestLogin() {
    if (LoggedIn || !playFabManager) return;
    playFabManager->Login();
}

void FacebookManager::IDLoginButtonPressed() {
    setActive(loginCanvas, false);
    setActive(idLoginDialog, true);
}

// loginCanvas is not touched, because IDLoginButtonPressed() hid it when it opened the dialog this
// one replaces. The Close methods bring it back.
void FacebookManager::showRegisterDialog() {
    setActive(idLoginDialog, false);
    setActive(idRegisterDialog, true);
}

void FacebookManager::showForgetPasswordDialog() {
    setActive(forgetPasswordDialog, true);
    setActive(idLoginDialog, false);
}

// The error label and both fields are reset on closing, so the next opening does not show the last
// attempt.
void FacebookManager::CloseLoginDialog() {
    setActive(loginInvalidEmailorPassword, false);
    if (loginEmail) loginEmail->setText("");
    if (loginPassword) loginPassword->setText("");
    setActive(loginCanvas, true);
    setActive(idLoginDialog, false);
}

void FacebookManager::CloseRegisterDialog() {
    for (auto* field : {regiterEmail, registerPassword, registerNickname})
        if (field) field->setText("");
    // registerInvalidInput is a text component, so the object that carries it is what gets hidden.
    if (registerInvalidInput) setActive(&registerInvalidInput->gameObject(), false);
    setActive(loginCanvas, true);
    setActive(idRegisterDialog, false);
}

void FacebookManager::CloseForgetPasswordDialog() {
    if (resetPasswordEmail) resetPasswordEmail->setText("");
    if (resetPasswordInformationText) setActive(&resetPasswordInformationText->gameObject(), false);
    setActive(forgetPasswordDialog, false);
    setActive(loginCanvas, true);
}

void FacebookManager::showLoadingCanvas() {
    setActive(loginCanvas, false);
    setActive(splashCanvas, true);
}

// With emailDialog true the player lands in the e-mail dialog with loginCanvas hidden, as after
// IDLoginButtonPressed(); otherwise the canvas with the login buttons returns.
void FacebookManager::showLoginScreenAfterFailedReplay(bool emailDialog) {
    setActive(splashCanvas, false);
    if (emailDialog) {
        setActive(loginCanvas, false);
        setActive(idLoginDialog, true);
    } else {
        setActive(loginCanvas, true);
    }
}

}  // namespace pool::game
