/*
 * Shows and hides the connection-lost dialog and carries out what the player picks on it. start()
 * registers this object with GameManager, and onDestroy() takes it out again. retrySoon() puts off
 * a retry(), and both playOffline() and retry() begin with hideDialog(), which also drops a retry
 * still waiting.
 */
#include "game/social/ConnectionLostController.h"

#include "game/screens/OfflinePlay.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

namespace {
constexpr const char* kStandingText = "The game cannot reach its servers. Check the connection, or play offline.";
constexpr float kRetryAfterSeconds = 5.0f;
}

void ConnectionLostController::awake() { engine().scenes().dontDestroyOnLoad(gameObject()); }

void ConnectionLostController::start() {
    GameManager::Instance().connectionLost = this;
    if (checkReachability && engine::networkReachability() == engine::NetworkReachability::NotReachable)
        showDialog("This device has no network. Play offline, or connect and try again.");
}

void ConnectionLostController::onDestroy() {
    GameManager& gm = GameManager::Instance();
    // Clears the pointer only while it still names this object, so a controller that registered
    // later is not lost.
    if (gm.connectionLost == this) gm.connectionLost = nullptr;
}

void ConnectionLostController::showDialog() { showDialog(kStandingText); }

void ConnectionLostController::showDialog(const std::string& message) {
    if (messageText) messageText->text = message;
    if (dialog) dialog->setActive(true);
}

void ConnectionLostController::hideDialog() {
    // Without this a retry left waiting by retrySoon() could pull the player out of an offline
    // match just started.
    cancelInvoke();
    if (dialog) dialog->setActive(false);
}

bool ConnectionLostController::showing() const { return dialog && dialog->activeSelf(); }

void ConnectionLostController::closeApp() {
    if (auto* app = engine().system<engine::Application>()) app->quit();
    else engine().quit();
}

void ConnectionLostController::destroy() { gameObject().scene().destroy(gameObject()); }

void ConnectionLostController::playOffline(int computerLevel) {
    hideDialog();
    startOfflineMatch(engine(), computerLevel);
}

void ConnectionLostController::retrySoon() {
    // Dropping the earlier retry first leaves one waiting: calls at 0 s and 3 s give a single
    // retry at 8 s.
    cancelInvoke();
    invoke(&ConnectionLostController::retry, kRetryAfterSeconds);
}

void ConnectionLostController::retry() {
    hideDialog();
    GameManager& gm = GameManager::Instance();
    // Without a manager there is no user to switch, so the login scene is loaded directly.
    if (gm.playfabManager) gm.playfabManager->switchUser();
    else engine().scenes().loadScene("LoginSplash");
}

}  // namespace pool::game
