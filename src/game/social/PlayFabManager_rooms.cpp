// PlayFabManager: the room service. Up to the lobby here (what the login needs); the match-making
// and the room callbacks of a match build on these.

#include "game/social/ConnectionLostController.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/rooms/RoomClient.h"

namespace pool::game {

namespace {
constexpr float kMenuPollSeconds = 0.1f;
}

engine::Routine PlayFabManager::loadSceneMenu() {
    while (!(isInMaster && isInLobby)) co_await engine::WaitForSeconds(kMenuPollSeconds);
    engine().scenes().loadScene("Menu");
}

void PlayFabManager::JoinRoomAndStartGame() {
    GameManager& gm = GameManager::Instance();
    roomClient_->joinRandomRoom({{"tbl", gm.tableNumber}, {"isAvailable", true}});
}

void PlayFabManager::DisconnecteFromPhoton() { roomClient_->disconnect(); }

void PlayFabManager::onConnectedToMaster() {
    isInMaster = true;
    roomTokenRenewed_ = false;
    traceStep(trace, "rooms", {{"state", std::string("connected")}});
    roomClient_->joinLobby();
}

void PlayFabManager::onJoinedLobby() {
    isInLobby = true;
    traceStep(trace, "rooms", {{"state", std::string("lobby")}});
}

void PlayFabManager::onJoinRandomFailed(int code, const std::string& message) {
    log::info("rooms: no room to join ({} {})", code, message);
}

void PlayFabManager::onCreatedRoom() {
    roomOwner = true;
    GameManager::Instance().roomOwner = true;
}

void PlayFabManager::onJoinedRoom() { GameManager::Instance().avatarOpponent.reset(); }

void PlayFabManager::onLeftRoom() {
    roomOwner = false;
    GameManager& gm = GameManager::Instance();
    gm.roomOwner = false;
    gm.resetAllData();
}

void PlayFabManager::onPlayerEnteredRoom(const rooms::Player& player) {
    log::debug("rooms: player {} entered", player.actorNumber);
}

void PlayFabManager::onPlayerLeftRoom(const rooms::Player& player) {
    log::debug("rooms: player {} left", player.actorNumber);
    GameManager::Instance().opponentDisconnected = true;
}

void PlayFabManager::onDisconnected(rooms::DisconnectCause cause, const std::string& reason) {
    const bool wasConnected = isInMaster;
    isInMaster = isInLobby = false;
    log::info("rooms: disconnected ({}) {}", rooms::causeName(cause), reason);
    traceStep(trace, "rooms", {{"state", std::string("disconnected")}, {"cause", std::string(rooms::causeName(cause))}});
    if (cause == rooms::DisconnectCause::ClientDisconnect) return;
    if (cause == rooms::DisconnectCause::AuthenticationFailed && !roomTokenRenewed_) {
        // The token ran out: one fresh token, and the same connection again.
        roomTokenRenewed_ = true;
        backend_->getRealtimeToken(PhotonAppID,
                                   whileAlive([this](const platform::backend::RealtimeTokenResult& r) {
                                       authToken = r.token;
                                       connectRooms();
                                   }),
                                   whileAlive([this](const BackendError& e) { OnPlayFabError(e); switchUser(); }));
        return;
    }
    if (!wasConnected && cause == rooms::DisconnectCause::ConnectFailed) {
        // Never reached: logging in again would only fail again.
        GameManager& gm = GameManager::Instance();
        if (gm.connectionLost) gm.connectionLost->showDialog("The room service cannot be reached.");
        return;
    }
    switchUser();
}

void PlayFabManager::OnEvent(std::uint8_t code, const rooms::EventContent& /*content*/, int senderActor) {
    log::debug("rooms: event {} from {}", static_cast<int>(code), senderActor);
}

}  // namespace pool::game
