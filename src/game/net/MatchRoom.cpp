/*
 * Lets the match components use the one room connection without holding the back-end glue
 * themselves. The functions look the glue up through GameManager at the time of the call, and
 * where it is missing the room queries answer false, zero or nothing. Coin changes touch the local
 * count and its labels here, while results and share claims are sent to the service.
 * RoomEventSubscription ties one handler to a connection and lets go of it even when the
 * connection went first.
 */
#include "game/net/MatchRoom.h"

#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

rooms::RoomClient* matchRoomClient() {
    PlayFabManager* glue = GameManager::Instance().playfabManager;
    return glue ? &glue->roomClient() : nullptr;
}

void setRoomBackgroundTimeout(double seconds) {
    if (rooms::RoomClient* room = matchRoomClient()) room->setBackgroundTimeout(seconds);
}

bool reportMatchLoaded() {
    rooms::RoomClient* room = matchRoomClient();
    return room && room->reportMatchLoaded();
}

bool roomLinkInDoubt() {
    rooms::RoomClient* room = matchRoomClient();
    return room && room->isLinkInDoubt();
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

bool aloneInTheRoom() {
    rooms::RoomClient* room = matchRoomClient();
    // The inRoom() test is needed because roomPlayerCount() gives 0 outside a room, which would
    // also pass as fewer than two.
    return room && room->inRoom() && roomPlayerCount() < 2;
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
    // The flag is held twice, in the glue and in the game state, and both must fall together or
    // they would disagree about who owns the room.
    if (gm.playfabManager) gm.playfabManager->roomOwner = false;
    gm.roomOwner = false;
}

void addCoins(int amount) {
    GameManager& gm = GameManager::Instance();
    if (gm.offlineMode) return;
    // The room service books stakes and prizes on the server; the working copy shows them at once.
    gm.coinsCount += amount;
    traceStep(runningTrace(), "coins", {{"change", std::int64_t{amount}}, {"coins", std::int64_t{gm.coinsCount}}});
    // The count has changed by now even without the glue; only the two labels need it.
    if (!gm.playfabManager) return;
    gm.playfabManager->updateCoinsTextMenu();
    gm.playfabManager->updateCoinsTextShop();
}

void addPrize(int amount) {
    PlayFabManager* glue = GameManager::Instance().playfabManager;
    // With currentMatch 12, a settledMatch of 12 adds nothing and 11 adds the prize. The test for
    // 0 keeps two unset numbers from looking like a settled match.
    if (glue && glue->currentMatch != 0 && glue->settledMatch == glue->currentMatch) return;  // paid and shown
    addCoins(amount);
}

void reportMatchResult(bool iWon) {
    PlayFabManager* glue = GameManager::Instance().playfabManager;
    if (!glue || GameManager::Instance().offlineMode) return;
    auto opponent = opponentRoomName();
    // A win needs only this player's own id. A loss needs the opponent's room name, which is gone
    // once they leave, so that report is dropped.
    std::string winner = iWon ? glue->PlayFabId : opponent.value_or("");
    if (winner.empty()) return log::info("match: the opponent is gone; the room service knows who won");
    if (!glue->roomClient().reportResult(glue->currentMatch, winner)) log::warn("match: the result was not reported");
}

void claimShareReward() {
    PlayFabManager* glue = GameManager::Instance().playfabManager;
    if (!glue) return log::warn("coins: no back-end connection for the share reward");
    if (glue->lastSettledMatch.empty()) return log::info("coins: no settled match to share");
    glue->claimReward("share", glue->lastSettledMatch);
}

void returnStakeOfUnfinishedMatch() {
    GameManager& gm = GameManager::Instance();
    // The stake is paid when the match begins on both devices; after the result nothing is owed.
    const bool stakePaid = gm.cueController && gm.cueController->matchBegun() && !gm.cueController->resultShown();
    if (gm.offlineMode || !stakePaid || gm.stakeReturned) return;
    // Set before the coins move, so a second call stops at the check above and the stake comes
    // back once.
    gm.stakeReturned = true;
    log::info("coins: the match could not go on; the stake of {} comes back", gm.payoutCoins);
    addCoins(gm.payoutCoins);
}

void setImReady(bool ready) {
    if (PlayFabManager* glue = GameManager::Instance().playfabManager) glue->imReady = ready;
}

void addFriend(const std::string& playFabId, std::function<void()> done) {
    PlayFabManager* glue = GameManager::Instance().playfabManager;
    if (!glue) return log::warn("friends: no back-end connection to add a friend");
    glue->backend().addFriend(
        playFabId, glue->whileAlive([done = std::move(done)] {
            if (done) done();
        }),
        glue->whileAlive([](const platform::backend::BackendError& e) { log::warn("add friend failed: {}", e.message); }));
}

bool RoomEventSubscription::subscribe(rooms::EventHandler handler, rooms::RoomClient* room) {
    // One subscription holds at most one handler, so subscribing again replaces the old one.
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
