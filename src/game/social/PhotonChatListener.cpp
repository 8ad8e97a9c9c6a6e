/*
 * Turns a friend's message into a dialog and the player's button press into an answer.
 * showInvitationDialog stores the sender, the room and a type word, and hideDialog later picks the
 * action from that word, so the two must agree on its spelling. Answers go out through the chat
 * client in GameManager, while room joins and coin gifts go through PlayFabManager. The table and
 * the stake are also read from GameManager, so they have to be set before an invitation is shown
 * or answered.
 */
#include "game/i18n/GameLocalization.h"
#include "game/social/PhotonChatListener.h"

#include "game/screens/ControlAvatars.h"
#include "game/social/ChatMessages.h"
#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/chat/ChatClient.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Text.h"
#include "platform/rooms/RoomClient.h"

namespace pool::game {

using namespace engine;

namespace {

std::string payoutText() { return std::to_string(GameManager::Instance().payoutCoins); }

/// The private room of an invitation: hidden from the lobby, two players.
// The room's table sets the stake the room service takes, whatever a message said.
rooms::RoomOptions privateRoomOptions() {
    // Both players pass these options to joinOrCreateRoom and either may be the one who creates
    // the room, so both need the same table number by then. The invited player gets it from the
    // invitation message.
    rooms::RoomOptions options;
    options.isVisible = false;
    options.maxPlayers = 2;
    options.customRoomProperties = {{"tbl", GameManager::Instance().tableNumber}};
    return options;
}

}  // namespace

// Registers this object as the menu's dialog, which is how the chat side finds it. An animator
// already set is kept.
void PhotonChatListener::start() {
    GameManager::Instance().invitationDialog = &gameObject();
    if (!animator) animator = getComponent<Animator>();
}

void PhotonChatListener::onDestroy() {
    GameManager& gm = GameManager::Instance();
    // Clears the link only if it still points here, so a dialog that registered itself later is
    // not unhooked by the end of an older one.
    if (gm.invitationDialog == &gameObject()) gm.invitationDialog = nullptr;
}

void PhotonChatListener::showButtons(bool accept, bool reject, bool ok) {
    if (acceptButton) acceptButton->setActive(accept);
    if (rejectButton) rejectButton->setActive(reject);
    if (okButton) okButton->setActive(ok);
}

// The meaning of `room` depends on the kind: a room name for invitations, the amount text for
// coins. A kind that offers accept and reject must also set senderID and type, because hideDialog
// acts on them.
void PhotonChatListener::showInvitationDialog(int kind, const std::string& name, const std::string& id,
                                              const std::string& room) {
    std::string message, payout;
    switch (kind) {
        case Invited:
            showButtons(true, true, false);
            message = name + " invited you to game";
            payout = payoutText();
            senderID = id, roomName = room, type = "invited";
            break;
        case InviteRejected:
            showButtons(false, false, true);
            message = name + " can't play right now";
            payout = payoutText();
            // With an empty type hideDialog finds no action, so OK only closes the dialog.
            type.clear();
            break;
        case InviteAccepted:
            showButtons(true, true, false);
            message = name + " accepted your invitation";
            payout = payoutText();
            senderID = id, roomName = room, type = "accepted";
            break;
        case CoinsSent:
            showButtons(false, false, true);
            message = name + " sent you coins";
            payout = room;  // the amount text
            senderID = id, type = "coinsSent";
            break;
        case CoinsRequest:
            showButtons(true, true, false);
            message = name + " need some coins!";
            payout = room;
            senderID = id, type = "coinsRequest";
            break;
        // The payout stays empty here, which hides the coin below, and hideDialog has no branch
        // for this type.
        case RequestRejected:
            showButtons(false, false, true);
            message = name + " rejected your request.";
            senderID = id, type = "coinsRequestRejected";
            break;
        // Returns before any display call, so a dialog already showing stays as it is.
        default: return;
    }
    if (text) showNameSentence(*text, engine(), name, message);
    if (payoutCoinsText) payoutCoinsText->text = payout;
    if (payoutCoin) payoutCoin->setActive(!payout.empty());
    if (animator) animator->play("InvitationDialogShow");
    traceStep(runningTrace(), "dialog", {{"text", message}, {"amount", payout}});
}

void PhotonChatListener::hideDialog(const std::string& a) {
    const bool accepted = a == "accepted";
    const bool rejected = a == "rejected";
    traceStep(runningTrace(), "dialog", {{"type", type}, {"answer", a}});
    // The type chooses the action and the answer must be one of the two exact words. For example,
    // "invited" with any other answer sends nothing and just closes the dialog.
    if (type == "invited" && (accepted || rejected)) answerInvitation(accepted);
    else if (type == "accepted" && (accepted || rejected)) answerAcceptance(accepted);
    else if (type == "coinsSent") {
        // The sender's gift was paid by the server: show the balance it keeps, whatever the message says.
        if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->refreshBalance();
    } else if (type == "coinsRequest" && (accepted || rejected)) answerCoinRequest(accepted);
    if (animator) animator->play("InvitationDialogHide");
}

void PhotonChatListener::answerInvitation(bool accepted) {
    if (!accepted) return reply(ChatMessageKind::InviteReject);
    // With 300 coins and a stake of 500 the friend gets the same rejection as after a press on
    // reject, and the player sees the not-enough-coins dialog.
    if (!canPayStake()) {
        reply(ChatMessageKind::InviteReject);
        return showNotEnoughCoins();
    }
    reply(ChatMessageKind::InviteAccept);
    PlayFabManager* pm = GameManager::Instance().playfabManager;
    if (pm) pm->roomClient().joinOrCreateRoom(roomName, privateRoomOptions());
    startMatchMaking();
}

// Second half of the handshake, on the inviter's side. The stake is checked again because the
// balance may have changed since the invitation was sent.
void PhotonChatListener::answerAcceptance(bool accepted) {
    if (!accepted) return reply(ChatMessageKind::InviteStop);
    if (!canPayStake()) {
        reply(ChatMessageKind::InviteStop);
        return showNotEnoughCoins();
    }
    reply(ChatMessageKind::InviteStart);
    startMatchMaking();
    // The friend creates the room when accepting; should this join arrive first, it creates the
    // room itself and the friend's join-or-create joins it, so the two always meet.
    if (PlayFabManager* pm = GameManager::Instance().playfabManager)
        pm->roomClient().joinOrCreateRoom(roomName, privateRoomOptions());
}

void PhotonChatListener::answerCoinRequest(bool accepted) {
    if (!accepted) return reply(ChatMessageKind::CoinsRequestRejected);
    PlayFabManager* pm = GameManager::Instance().playfabManager;
    if (!pm) return log::warn("invitation: no back-end connection to give the coins");
    // The server pays the requester (once a day per pair); the answer follows the payment.
    pm->giveCoins(senderID, [alive = std::weak_ptr<int>(alive_), this] {
        // The gift is answered later, when this dialog may be gone. Its alive_ goes with it,
        // lock() then yields null and no member is touched. A failed gift never gets here, so no
        // acceptance is sent for it.
        if (alive.lock()) reply(ChatMessageKind::CoinsRequestAccepted);
    });
}

// Needs senderID and roomName from the dialog shown last. A player without a name yet sends an
// empty one.
void PhotonChatListener::reply(ChatMessageKind kind) {
    GameManager& gm = GameManager::Instance();
    if (!gm.chatClient) return log::warn("invitation: no chat connection for the answer");
    gm.chatClient->sendPrivateMessage(senderID, buildReplyMessage(kind, roomName, gm.nameMy.value_or("")));
    traceStep(runningTrace(), "message", {{"kind", std::string(chatMessageKindWord(kind))}, {"to", senderID}});
}

void PhotonChatListener::startMatchMaking() {
    GameObject* screen = matchPlayersCanvas ? matchPlayersCanvas : GameManager::Instance().matchPlayerObject;
    SetMyData* me = screen ? screen->getComponentInChildren<SetMyData>(true) : nullptr;
    if (!me) return log::warn("invitation: no match-making screen");
    me->MatchPlayer();
    me->setBackButton(false);
}

// A balance equal to the stake is enough: 500 coins pay a stake of 500, 499 do not.
bool PhotonChatListener::canPayStake() const {
    const GameManager& gm = GameManager::Instance();
    return gm.coinsCount >= gm.payoutCoins;
}

void PhotonChatListener::showNotEnoughCoins() {
    if (GameObject* dialog = GameManager::Instance().dialog) dialog->setActive(true);
}

}  // namespace pool::game
