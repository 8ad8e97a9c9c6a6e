#include "game/net/MatchRoom.h"

#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

rooms::RoomClient* matchRoomClient() {
    // The back-end glue that owns the connection lands with the login.
    return nullptr;
}

void setRoomBackgroundTimeout(double seconds) {
    if (rooms::RoomClient* room = matchRoomClient()) room->setBackgroundTimeout(seconds);
}

void leaveMatchRoom() {
    rooms::RoomClient* room = matchRoomClient();
    if (room && room->inRoom()) room->leaveRoom();
}

int roomPlayerCount() {
    rooms::RoomClient* room = matchRoomClient();
    const rooms::Room* current = room ? room->currentRoom() : nullptr;
    return current ? current->playerCount() : 0;
}

std::optional<std::string> opponentRoomName() {
    rooms::RoomClient* room = matchRoomClient();
    if (!room) return std::nullopt;
    auto others = room->otherPlayers();
    if (others.empty()) return std::nullopt;
    return others.front().name;
}

void clearRoomOwner() {
    GameManager& gm = GameManager::Instance();
    gm.roomOwner = false;
}

void addCoins(int amount) {
    if (GameManager::Instance().offlineMode) return;
    log::info("coins: {} not booked: no back-end glue", amount);
}

void setImReady(bool ready) {
    log::debug("match-making: ready {} without the back-end glue", ready);
}

void addFriend(const std::string& playFabId, std::function<void()> done) {
    (void)playFabId;
    (void)done;
    log::info("friends: no back-end glue to add a friend");
}

bool RoomEventSubscription::subscribe(rooms::EventHandler handler, rooms::RoomClient* room) {
    unsubscribe();
    processRoom_ = room == nullptr;
    room_ = room ? room : matchRoomClient();
    if (!room_) return false;
    id_ = room_->addEventHandler(std::move(handler));
    return true;
}

void RoomEventSubscription::unsubscribe() {
    // A connection destroyed with the back-end glue took its handlers with it.
    const bool alive = !processRoom_ || matchRoomClient() == room_;
    if (room_ && id_ && alive) room_->removeEventHandler(*id_);
    id_.reset();
    room_ = nullptr;
}

}  // namespace pool::game
