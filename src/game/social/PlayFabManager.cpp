/*
 * Creates the back-end and room clients, publishes this component through GameManager, services
 * the chat once a frame and withdraws the registrations on destruction. awake has to come before
 * start, because start already uses the room client. Until start has run, GameManager does not
 * know this component and runningTrace finds no trace through it.
 */
#include "game/social/PlayFabManager.h"

#include "game/social/ChatReconnectPolicy.h"
#include "game/social/ConnectionLostController.h"
#include "game/social/FacebookManager.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/chat/ChatClient.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/rooms/RoomClient.h"

namespace pool::game {

const char* loggedTypeName(LoginKind kind) {
    switch (kind) {
        case LoginKind::Guest: return "Guest";
        case LoginKind::EmailAccount: return "EmailAccount";
        case LoginKind::Facebook: return "Facebook";
    }
    // Reached only by a value outside the three kinds, which then counts as a guest.
    return "Guest";
}

FlowTrace* runningTrace() {
    const PlayFabManager* pm = GameManager::Instance().playfabManager;
    return pm ? pm->trace : nullptr;
}

PlayFabManager::PlayFabManager() = default;

// Defined here because the header only forward-declares some types held by unique_ptr, and
// deleting them needs the full definitions included above.
PlayFabManager::~PlayFabManager() = default;

void PlayFabManager::awake() {
    PlayFabTitleID = StaticStrings::PlayFabTitleID();
    PhotonAppID = StaticStrings::PhotonAppID();
    PhotonChatID = StaticStrings::PhotonChatID();
    backend_ = std::make_unique<platform::backend::BackendClient>(
        platform::backend::BackendClientConfig{services.backendUrl, PlayFabTitleID}, engine().mainThread());
    roomClient_ = std::make_unique<rooms::RoomClient>(engine().mainThread());
    roomClient_->addListener(this);
    eventHandler_ = roomClient_->addEventHandler(
        [this](std::uint8_t code, const rooms::EventContent& content, int sender) { OnEvent(code, content, sender); });
    engine().scenes().dontDestroyOnLoad(gameObject());
}

void PlayFabManager::start() {
    roomClient_->setBackgroundTimeout(0);
    GameManager& gm = GameManager::Instance();
    gm.playfabManager = this;
    if (engine::GameObject* facebook = find("FacebookManager")) fbManager = facebook->getComponent<FacebookManager>();
    facebookFriendsMenu = gm.facebookFriendsMenu;
}

void PlayFabManager::update() {
    // A chat client replaced inside its own callback cannot be destroyed while that callback is
    // still running. It is parked in retiredChat_ and freed here, at the start of a frame, before
    // the current client is serviced.
    retiredChat_.reset();
    reconnectChatWhenDue();
    if (chat_) chat_->service();
}

void PlayFabManager::onDestroy() {
    GameManager& gm = GameManager::Instance();
    // Cleared only while it still points here, so a successor that has already registered keeps
    // its place.
    if (gm.playfabManager == this) gm.playfabManager = nullptr;
    if (gm.chatClient == chat_.get()) gm.chatClient = nullptr;
    // The client is null if awake never ran.
    if (roomClient_) {
        roomClient_->removeEventHandler(eventHandler_);
        roomClient_->removeListener(this);
    }
    alive_.end();
}

void PlayFabManager::onApplicationPause(bool paused) {
    if (roomClient_) roomClient_->onApplicationPause(paused);
}

// Drops the pointers without destroying the objects; fbManager and facebookFriendsMenu are not
// touched.
void PlayFabManager::clearScreenLinks() {
    menuCanvas = splashCanvas = loginInvalidEmailorPassword = loginCanvas = registerCanvas = nullptr;
    playerAvatar = nullptr;
    playerName = registerInvalidInput = resetPasswordInformationText = nullptr;
    loginEmail = loginPassword = regiterEmail = registerPassword = registerNickname = resetPasswordEmail = nullptr;
}

engine::StorageSystem* PlayFabManager::storage() const { return engine().system<engine::StorageSystem>(); }

}  // namespace pool::game
