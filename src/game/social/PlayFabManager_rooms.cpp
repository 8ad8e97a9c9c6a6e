// PlayFabManager: the room service. The lobby, the random search of a table (join a waiting room
// or create one), the opponent's identity from the back-end, the ready handshake and the order in
// which the two devices load the match, and what happens when the opponent or the service goes.

#include "game/net/MatchEvents.h"
#include "game/net/MatchMaking.h"
#include "game/social/ConnectionLostController.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/screens/ControlAvatars.h"
#include "game/screens/GameControllerScript.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "game/table/CueController.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/web/WebClient.h"
#include "platform/rooms/RoomClient.h"

namespace pool::game {

namespace {

constexpr float kMenuPollSeconds = 0.1f;
constexpr float kOpponentPicturePixelsPerUnit = 32;

ControlAvatars* matchMakingScreen() { return GameManager::Instance().controlAvatars; }

void hideBackControl() {
    engine::GameObject* panel = GameManager::Instance().matchPlayerObject;
    if (auto* mine = panel ? panel->getComponent<SetMyData>() : nullptr) mine->setBackButton(false);
}

/// A room of this table that waits for a player: 2 players, visible, both keys lobby-listed.
rooms::RoomOptions waitingRoomOfTable(int table) {
    rooms::RoomOptions options;
    options.maxPlayers = 2;
    options.isVisible = true;
    options.isOpen = true;
    options.customRoomProperties = {{"tbl", table}, {"isAvailable", true}};
    options.customRoomPropertiesForLobby = {"tbl", "isAvailable"};
    return options;
}

void opponentFound() {
    if (ControlAvatars* screen = matchMakingScreen())
        screen->foundPlayer = true;
    else
        log::warn("rooms: the opponent is known but no match-making screen shows it");
    log::info("rooms: the opponent is known; the reel stops");
    hideBackControl();
}

// The room this device is in, for the log lines of the match-making handshake.
std::string roomDescription(const rooms::RoomClient& client) {
    const rooms::Room* room = client.currentRoom();
    if (!room) return "no room";
    return "room " + room->name + ", " + std::to_string(room->playerCount()) + " of " + std::to_string(room->maxPlayers) + " players";
}

}  // namespace

engine::Routine PlayFabManager::loadSceneMenu() {
    while (!(isInMaster && isInLobby)) co_await engine::WaitForSeconds(kMenuPollSeconds);
    engine().scenes().loadScene("Menu");
}

// The service joins a waiting room of the table or, with none, creates one in the same step: two
// players who search at the same moment meet, instead of each making a room and waiting in it.
void PlayFabManager::JoinRoomAndStartGame() {
    GameManager& gm = GameManager::Instance();
    roomClient_->joinRandomOrCreateRoom({{"tbl", gm.tableNumber}, {"isAvailable", true}},
                                        waitingRoomOfTable(gm.tableNumber));
}

void PlayFabManager::DisconnecteFromPhoton() { roomClient_->disconnect(); }

void PlayFabManager::onConnectedToMaster() {
    isInMaster = true;
    servicesUnreachable = false;
    // A new connection is in no room: a room this device created before a lost connection is
    // not its room any more (it would play as player 1 in someone else's).
    roomOwner = false;
    GameManager::Instance().roomOwner = false;
    roomTokenRenewed_ = false;
    traceStep(trace, "rooms", {{"state", std::string("connected")}});
    roomClient_->joinLobby();
}

void PlayFabManager::onJoinedLobby() {
    isInLobby = true;
    traceStep(trace, "rooms", {{"state", std::string("lobby")}});
}

// Every failure of the random join ends here: a room of this table that waits for a player.
void PlayFabManager::onJoinRandomFailed(int code, const std::string& message) {
    log::info("rooms: no room to join ({} {}); creating one", code, message);
    roomClient_->createRoom("", waitingRoomOfTable(GameManager::Instance().tableNumber));
}

void PlayFabManager::onCreateRoomFailed(int code, const std::string& message) {
    log::warn("rooms: the room could not be created ({} {})", code, message);
}

void PlayFabManager::onCreatedRoom() {
    roomOwner = true;
    GameManager::Instance().roomOwner = true;
    log::info("rooms: created a room of table {}; waiting for a player", GameManager::Instance().tableNumber);
}

void PlayFabManager::onJoinedRoom() {
    GameManager::Instance().avatarOpponent.reset();
    traceStep(trace, "rooms", {{"state", std::string("room")}, {"owner", roomOwner}});
    if (roomOwner) return log::info("rooms: in the new room ({})", roomDescription(*roomClient_));  // waits for a player
    log::info("rooms: joined a room of table {} ({})", GameManager::Instance().tableNumber, roomDescription(*roomClient_));
    hideBackControl();
    requestOpponentData(true);
}

void PlayFabManager::onPlayerEnteredRoom(const rooms::Player& player) {
    log::info("rooms: player {} entered; the room is full", player.actorNumber);
    if (ControlAvatars* screen = matchMakingScreen()) screen->hideLongTimeMessage();
    roomClient_->setRoomProperties({{"isAvailable", false}});
    hideBackControl();
    requestOpponentData(false);
}

void PlayFabManager::requestOpponentData(bool joiner) {
    auto others = roomClient_->otherPlayers();
    if (others.empty()) return log::warn("rooms: no other player to ask about");
    backend_->getUserData(
        others.front().name,
        whileAlive([this, joiner](const UserData& data) {
            std::map<std::string, std::string> values;
            for (const auto& [key, record] : data) values[key] = record.value;
            applyOpponentData(identifyOpponent(values, joiner));
        }),
        whileAlive([](const BackendError& e) { log::warn("Data updated error {}", e.message); }));
}

void PlayFabManager::applyOpponentData(const OpponentIdentity& who) {
    GameManager& gm = GameManager::Instance();
    gm.nameOpponent = who.name;
    if (who.avatarUrl) return downloadOpponentPicture(*who.avatarUrl);
    gm.avatarOpponent.reset();
    if (who.rejected)
        if (ControlAvatars* screen = matchMakingScreen()) screen->playerRejected = true;
    opponentFound();
}

void PlayFabManager::downloadOpponentPicture(const std::string& url) {
    log::info("rooms: the opponent's picture from {}", url);
    auto* web = engine().system<engine::WebClient>();
    if (!web) return log::warn("rooms: no downloads in this engine");
    web->downloadImage(
        url,
        whileAlive([](const engine::Image& picture) {
            GameManager::Instance().avatarOpponent = std::make_shared<engine::Image>(picture);
            opponentFound();
        }),
        whileAlive([](const engine::WebError& error) { log::warn("rooms: the opponent's picture failed: {}", error.message); }));
}

void PlayFabManager::onLeftRoom() {
    roomOwner = false;
    opponentReady = imReady = false;  // a new room starts a new handshake
    GameManager& gm = GameManager::Instance();
    gm.roomOwner = false;
    gm.resetAllData();
}

void PlayFabManager::onPlayerLeftRoom(const rooms::Player& player) {
    log::info("rooms: player {} left", player.actorNumber);
    GameManager& gm = GameManager::Instance();
    gm.opponentSeatHeld = false;
    gm.opponentDisconnected = true;
    if (ControlAvatars* screen = matchMakingScreen()) {
        if (gm.readyToAnimateCoins)
            screen->playerDisconnected();
        else
            screen->playerRejected = true;
        screen->hideMessageBubble();
    }
    if (CueController* cue = gm.cueController) {
        // Before the match began nobody has staked anything: there is no match to win.
        if (!cue->matchBegun()) return cue->opponentCannotPlay();
        // After the result (the winner left for the menu while this banner showed) it stands.
        if (cue->resultShown())
            gm.playerDisconnected = true;  // no rematch with who left
        else
            opponentLeftTheMatch(*cue);
    }
}

// The remaining player wins; the banner's end leads to the winner screen.
void PlayFabManager::opponentLeftTheMatch(CueController& cue) {
    GameManager& gm = GameManager::Instance();
    cue.HideAllControllers();
    gm.playerDisconnected = true;
    if (roomClient_->inRoom()) roomClient_->leaveRoom();
    gm.iWon = true;
    cue.screenMessage(gm.nameOpponent.value_or("") + " disconnected from room");
    gm.stopTimer = true;
    cue.showBanner(false);
    if (gm.audioSources.size() > 3 && gm.audioSources[3]) gm.audioSources[3]->play();
    cue.opponentLeft();
}

namespace {

// The running match's screen, when a match is on and its result is not out yet.
CueController* runningMatch() {
    CueController* cue = GameManager::Instance().cueController;
    return cue && !cue->resultShown() ? cue : nullptr;
}

void tellThePlayer(const std::string& text) {
    if (CueController* cue = runningMatch()) cue->screenMessage(text);
    log::info("rooms: {}", text);
}

}  // namespace

void PlayFabManager::onRoomLinkLost(const std::string& reason) {
    GameManager::Instance().roomLinkResuming = true;
    traceStep(trace, "rooms", {{"state", std::string("link lost")}, {"reason", reason}});
    tellThePlayer(std::string(StaticStrings::reconnecting));
}

void PlayFabManager::onSeatResumed() {
    GameManager::Instance().roomLinkResuming = false;
    traceStep(trace, "rooms", {{"state", std::string("resumed")}});
    log::info("rooms: the seat is back; the match goes on");
}

void PlayFabManager::onSeatLost(rooms::SeatLoss why, const std::string& reason) {
    GameManager& gm = GameManager::Instance();
    gm.roomLinkResuming = false;
    ++gm.seatsLost;
    traceStep(trace, "rooms", {{"state", std::string("seat lost")}, {"reason", reason}});
    if (why == rooms::SeatLoss::ServiceForgot) {
        tellThePlayer(std::string(StaticStrings::matchLostByTheService));
        returnStakeOfUnfinishedMatch();
    } else {
        tellThePlayer(std::string(StaticStrings::seatNotBackInTime));
    }
    // onDisconnected follows: the login again, as after any lost connection.
}

void PlayFabManager::onPlayerHeld(const rooms::Player& player) {
    log::info("rooms: player {} is reconnecting", player.actorNumber);
    GameManager& gm = GameManager::Instance();
    gm.opponentSeatHeld = true;
    tellThePlayer(gm.nameOpponent.value_or(player.name) + " " + std::string(StaticStrings::isReconnecting));
}

void PlayFabManager::onPlayerBack(const rooms::Player& player) {
    log::info("rooms: player {} is back", player.actorNumber);
    GameManager::Instance().opponentSeatHeld = false;
}

// Both tables are laid: the stake, the break and the clocks begin on both devices now.
void PlayFabManager::onMatchStarted(int match) {
    log::info("rooms: match {} of the room starts", match);
    currentMatch = match;
    if (CueController* cue = GameManager::Instance().cueController)
        cue->beginMatch();
    else
        log::warn("rooms: the match started but no match scene is here");
}

void PlayFabManager::onMatchRefused(int match, const std::string& reason) {
    log::info("rooms: match {} of the room does not start: {}", match, reason);
    if (CueController* cue = GameManager::Instance().cueController) cue->stakeRefused(reason);
}

void PlayFabManager::onMatchSettled(int match, const std::string& matchId, const std::string& winner) {
    log::info("rooms: match {} paid out{}", match, winner.empty() ? ": both stakes back" : "");
    lastSettledMatch = matchId;
    settledMatch = match;
    refreshBalance();  // the balance the back-end keeps after the payout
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
        return serverUnreachable("The room service cannot be reached.");
    }
    switchUser();
}

void PlayFabManager::OnEvent(std::uint8_t code, const rooms::EventContent& content, int senderActor) {
    (void)senderActor;
    GameManager& gm = GameManager::Instance();
    const bool matchMakingShown = gm.MatchPlayersCanvas && gm.MatchPlayersCanvas->activeInHierarchy();
    switch (static_cast<MatchEvent>(code)) {
        case MatchEvent::MatchMakingPaused:
            if (ControlAvatars* screen = matchMakingScreen(); screen && matchMakingShown) screen->opponentPaused();
            return;
        case MatchEvent::MatchMakingResumed:
            if (ControlAvatars* screen = matchMakingScreen(); screen && matchMakingShown) screen->opponentResumed();
            return;
        case MatchEvent::Rack:
            gm.initPositions = vectorArrayOf(code, content, 15);
            gm.receivedInitPositions = true;
            return;
        case MatchEvent::Ready: {
            auto text = payloadAs<std::string>(code, content);
            if (!text) return;
            auto ready = parseReadyMessage(*text);
            if (!ready) return log::warn("rooms: a ready message that is not two numbers: {}", *text);
            log::info("rooms: the opponent is ready");
            gm.opponentCueIndex = ready->cueIndex;
            gm.opponentCueTime = ready->cueTime;
            opponentReady = true;
            if (!waitingToStart_) startRoutine(waitAndStartGame());
            return;
        }
        default: return;
    }
}

// The creator loads first and racks (event 198); the joiner loads once the rack is here.
engine::Routine PlayFabManager::waitAndStartGame() {
    waitingToStart_ = true;
    const GameManager& gm = GameManager::Instance();
    while (!mayLoadGameScene(opponentReady, imReady, gm.roomOwner, gm.receivedInitPositions)) {
        if (!roomClient_->inRoom()) {
            waitingToStart_ = false;
            co_return;
        }
        co_await engine::NextFrame{};
    }
    waitingToStart_ = false;
    opponentReady = imReady = false;
    log::info("rooms: both are ready; loading the match");
    engine().scenes().loadScene("GameScene");
}

}  // namespace pool::game
