// PlayFabManager: the chat connection with the login's token, the channel, the own status, the
// friends' presence, and the private messages of invitations and coins.

#include "game/screens/ControlAvatars.h"
#include "game/social/ChatMessages.h"
#include "game/social/ChatReconnectPolicy.h"
#include "game/social/FacebookFriendsMenu.h"
#include "game/social/FlowTrace.h"
#include "game/social/PhotonChatListener.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/chat/ChatClient.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/rooms/RoomClient.h"

namespace pool::game {

namespace {
constexpr const char* kChannel = "invitationsChannel";
constexpr const char* kChatVersion = "1.0";
constexpr int kOnline = 2;

std::string myName() { return GameManager::Instance().nameMy.value_or(""); }

/// The menu's invitation dialog, or null while another scene shows (the message is then dropped).
PhotonChatListener* menuDialog() {
    // PhotonChatListener sets this link in start() and clears it in onDestroy(), so it is null
    // whenever no dialog is alive.
    engine::GameObject* dialog = GameManager::Instance().invitationDialog;
    return dialog ? dialog->getComponent<PhotonChatListener>() : nullptr;
}
}  // namespace

// Entry point for the first connection and for every retry. Without a chat token it only asks for
// one and returns; renewChatToken calls it again once the token has arrived.
void PlayFabManager::connectToChat() {
    // Clears the due time first, otherwise update's check would start another connection on the
    // next frame.
    chatReconnectAt_ = -1;
    if (!chatReconnect_)
        chatReconnect_ = std::make_unique<ChatReconnectPolicy>([this] { return engine().random().range(0.0f, 0.999f); });
    // Tokens name the service they were issued for: the chat has a token of its own.
    if (chatToken_.empty()) return renewChatToken();
    platform::chat::ChatClientSettings settings;
    settings.serverHost = services.chat.host;
    settings.serverPort = services.chat.port;
    // The slot holds one old client: moving a new one in destroys the client retired before it.
    // That is why replacement happens in two steps instead of by assigning over chat_.
    if (chat_) retiredChat_ = std::move(chat_);  // it may be the one calling us back
    chat_ = std::make_unique<platform::chat::ChatClient>(*this, settings);
    // Both raw pointers refer to the object chat_ owns, so they have to be renewed with each
    // replacement. The invitation dialog sends its answers through the one in GameManager.
    chatClient = chat_.get();
    GameManager::Instance().chatClient = chat_.get();
    chat_->connect(PhotonChatID, kChatVersion, {PlayFabId, {{"username", PlayFabId}, {"Token", chatToken_}}});
}

// Sends the message that opens an exchange; answers are built by buildReplyMessage instead. chat_
// is null until connectToChat has made a client, and the message is then dropped, not queued.
void PlayFabManager::sendFirstContact(ChatMessageKind kind, const std::string& id, const std::string& payload) {
    if (!chat_) return log::warn("chat: not connected; the message to a friend is not sent");
    chat_->sendPrivateMessage(id, buildFirstContactMessage(kind, id, PlayFabId, myName(), payload));
    traceStep(trace, "message", {{"kind", std::string(chatMessageKindWord(kind))}, {"to", id}});
}

// The chat message is sent from the paid callback, so a friend is not told of coins the server did
// not book. The id and the text are captured by value because the answer comes after this call has
// returned.
void PlayFabManager::sendCoinsToFriends(const std::string& id, const std::string& message) {
    giveCoins(id, [this, id, message] { sendFirstContact(ChatMessageKind::CoinsSend, id, message); });
}

void PlayFabManager::giveCoins(const std::string& id, std::function<void()> paid) {
    backend_->sendCoinGift(platform::backend::newRequestId(), id,
                           whileAlive([this, paid](const platform::backend::CoinHoldings& holdings) {
                               // The new balance is applied before `paid` runs, so whatever the
                               // callback does already sees the holdings after the gift.
                               applyHoldings(holdings);
                               if (paid) paid();
                           }),
                           whileAlive([](const BackendError& e) {
                               log::info("coins: the gift was not sent: {} ({})", e.message, e.code);
                           }));
}

// Nothing is paid at this point; the coins move only if the friend accepts and their own game
// calls giveCoins.
void PlayFabManager::askCoinsFromFriends(const std::string& id, const std::string& message) {
    sendFirstContact(ChatMessageKind::CoinsRequested, id, message);
}

void PlayFabManager::challengeFriend(const std::string& id, const std::string& message) {
    sendFirstContact(ChatMessageKind::InviteSend, id, message);
}

void PlayFabManager::onConnected() {
    traceStep(trace, "chat", {{"state", std::string("connected")}});
    // The policy is told the time of each connect and disconnect, on the unscaled clock that the
    // retry time also uses. It exists by now because connectToChat makes it before any client.
    chatReconnect_->connected(engine().time().unscaledTime());
    // Subscribing is the first step to being seen online: onSubscribed then announces the status.
    chat_->subscribe({kChannel});
}

// The policy decides what follows from the reason and the time; this method only carries the
// decision out.
void PlayFabManager::onDisconnected(const platform::chat::ChatDisconnect& why) {
    log::info("chat: disconnected: {}", why.message);
    const auto decision = chatReconnect_->disconnected(why, engine().time().unscaledTime());
    using Action = ChatReconnectPolicy::Action;
    switch (decision.action) {
        // No due time is set here and connectToChat has cleared the last one, so no retry follows
        // until something calls it again.
        case Action::StayOffline:
            traceStep(trace, "chat", {{"state", std::string("offline")}});
            return;
        case Action::RenewToken:
            // The held token is not used again at once: the next connection waits for the answer
            // to this request.
            traceStep(trace, "chat", {{"state", std::string("renewing token")}});
            return renewChatToken();
        case Action::Reconnect:
            traceStep(trace, "chat", {{"state", std::string("disconnected")}, {"retryInMs", static_cast<long>(decision.delaySeconds * 1000)}});
            // Never from inside the old connection's own call: update() connects.
            chatReconnectAt_ = engine().time().unscaledTime() + decision.delaySeconds;
            return;
    }
}

// A negative time means nothing is due. If the link drops at 100 s with a delay of 4 s, the due
// time is 104 and calls before that return here. The first one after it connects, and
// connectToChat resets the time, so each retry runs once.
void PlayFabManager::reconnectChatWhenDue() {
    if (chatReconnectAt_ < 0 || engine().time().unscaledTime() < chatReconnectAt_) return;
    connectToChat();
}

// Success leads straight back into connectToChat with the new token. whileAlive drops an answer
// that arrives after this component is gone, for example after the user was switched.
void PlayFabManager::renewChatToken() {
    backend_->getRealtimeToken(PhotonChatID,
                               whileAlive([this](const platform::backend::RealtimeTokenResult& r) {
                                   chatToken_ = r.token;
                                   traceStep(trace, "token", {{"service", std::string("chat")}});
                                   connectToChat();
                               }),
                               whileAlive([this](const BackendError& e) {
                                   log::warn("chat: no fresh token: {}", e.message);
                                   // A failed request is retried through the same timer as a lost
                                   // connection, after the policy's longest delay, so a back-end
                                   // that does not answer is not asked every frame.
                                   chatReconnectAt_ = engine().time().unscaledTime() +
                                                      ChatReconnectPolicy::kMaxBackoffSeconds;
                               }));
}

void PlayFabManager::onSubscribed(const std::vector<std::string>& /*channels*/, const std::vector<bool>& /*results*/) {
    chat_->setOnlineStatus(kOnline);
    traceStep(trace, "chat", {{"state", std::string("online")}});
}

// Each entry of friendsStatuses is a pair of texts, the user id and the status number. An update
// changes the user's existing entry, so repeated updates add no duplicates.
void PlayFabManager::onStatusUpdate(const std::string& user, int status, bool /*gotMessage*/,
                                    const std::string& /*message*/) {
    GameManager& gm = GameManager::Instance();
    auto& statuses = gm.friendsStatuses;
    auto entry = std::find_if(statuses.begin(), statuses.end(),
                              [&](const std::vector<std::string>& e) { return !e.empty() && e[0] == user; });
    if (entry != statuses.end()) {
        // Makes sure the second slot exists before it is written: {"A"} with status 2 becomes
        // {"A", "2"}.
        entry->resize(2);
        (*entry)[1] = std::to_string(status);
    } else {
        statuses.push_back({user, std::to_string(status)});
    }
    traceStep(trace, "presence", {{"user", user}, {"status", status}});
    // The status is stored above even when no friends screen is open, so the list in GameManager
    // stays current without one.
    if (gm.facebookFriendsMenu) gm.facebookFriendsMenu->updateFriendStatus(status, user);
}

void PlayFabManager::onPrivateMessage(const std::string& sender, const std::string& message,
                                      const std::string& /*channelName*/) {
    // Without this check the player's own invitation would come back and open the dialog as if a
    // friend had sent it.
    if (sender == PlayFabId) return;  // our own echo
    const auto parsed = parseChatMessage(message);
    if (!parsed) return log::info("chat: a private message that is no game message was dropped");
    traceStep(trace, "message", {{"kind", std::string(chatMessageKindWord(parsed->kind))}, {"from", sender}});
    handleChatMessage(sender, *parsed);
}

// Sorts a parsed message to the dialog kind that shows it. The dialog may be null, and then
// nothing is shown.
void PlayFabManager::handleChatMessage(const std::string& sender, const ChatMessage& m) {
    GameManager& gm = GameManager::Instance();
    PhotonChatListener* dialog = menuDialog();
    switch (m.kind) {
        case ChatMessageKind::InviteSend:
            // Has to come before the two writes below, which would otherwise replace the table and
            // stake of a running match.
            if (refuseInvitationWhilePlaying(sender, m)) break;
            // The table and the stake are set before the dialog opens because it reads its payout
            // text and its stake check from payoutCoins, and its room options from tableNumber.
            gm.tableNumber = m.tableNumber;
            gm.payoutCoins = m.stake;
            if (dialog) dialog->showInvitationDialog(PhotonChatListener::Invited, m.senderName, sender, m.roomName);
            break;
        case ChatMessageKind::CoinsSend:
            if (dialog) dialog->showInvitationDialog(PhotonChatListener::CoinsSent, m.senderName, sender, m.amountText);
            break;
        case ChatMessageKind::InviteAccept:
            if (dialog) dialog->showInvitationDialog(PhotonChatListener::InviteAccepted, m.senderName, sender, m.roomName);
            break;
        case ChatMessageKind::InviteReject:
            if (dialog) dialog->showInvitationDialog(PhotonChatListener::InviteRejected, m.senderName, sender, m.roomName);
            break;
        case ChatMessageKind::InviteStart: break;  // the invitee is in the room already
        case ChatMessageKind::InviteStop: invitationStopped(sender); break;
        case ChatMessageKind::CoinsRequested:
            // The empty amount hides the coin and its number in the dialog.
            if (dialog) dialog->showInvitationDialog(PhotonChatListener::CoinsRequest, m.senderName, sender, "");
            break;
        case ChatMessageKind::CoinsRequestRejected:
            if (dialog) dialog->showInvitationDialog(PhotonChatListener::RequestRejected, m.senderName, sender, "");
            break;
        case ChatMessageKind::CoinsRequestAccepted:
            // An accepted request is shown as a coin gift without an amount. It shares that kind
            // so that closing the dialog refreshes the balance, which the friend's gift has
            // changed on the server.
            if (dialog) dialog->showInvitationDialog(PhotonChatListener::CoinsSent, m.senderName, sender, "");
            break;
    }
}

// From the search to the winner screen the player is in a room: the table and the stake are the
// running match's, and an invitation must not change what it pays. The inviter hears that the
// player cannot play right now.
bool PlayFabManager::refuseInvitationWhilePlaying(const std::string& sender, const ChatMessage& m) {
    // Returning false lets the caller go on and show the invitation; true means it has been dealt
    // with here and must not be shown.
    if (!roomClient_->inRoom()) return false;
    log::info("chat: an invitation came during a search or a match; refused, the match's table and stake stay");
    const std::string answer =
        buildReplyMessage(ChatMessageKind::InviteReject, m.roomName, GameManager::Instance().nameMy.value_or(""));
    if (!chat_ || !chat_->sendPrivateMessage(sender, answer)) log::warn("chat: the refusal could not be sent");
    return true;
}

void PlayFabManager::invitationStopped(const std::string& sender) {
    GameManager& gm = GameManager::Instance();
    // Set at once, without waiting for the friend's data, which only brings the name and the other
    // flags.
    if (gm.controlAvatars) gm.controlAvatars->playerRejected = true;
    backend_->getUserData(sender, whileAlive([](const UserData& data) { takeStoppingFriendsData(data); }),
                          whileAlive([](const BackendError& e) { log::info("chat: the friend's data: {}", e.message); }));
}

void PlayFabManager::takeStoppingFriendsData(const UserData& data) {
    GameManager& gm = GameManager::Instance();
    // Tells a missing record from an empty one: an absent key gives nullopt, while a key stored
    // with empty text counts as present.
    auto value = [&](const char* key) -> std::optional<std::string> {
        auto it = data.find(key);
        return it == data.end() ? std::nullopt : std::optional<std::string>(it->second.value);
    };
    const auto loggedType = value("LoggedType");
    const auto name = value("PlayerName");
    // Read again when the answer arrives, since the panel seen at the time of the request may be
    // gone by now.
    ControlAvatars* panel = gm.controlAvatars;
    if (loggedType == "Facebook") {
        gm.nameOpponent = name.value_or("Guest857643");
        if (panel) panel->foundPlayer = true;
    } else if (loggedType && name) {
        gm.nameOpponent = *name;
        if (panel) panel->foundPlayer = true;
        if (gm.backButtonMatchPlayers) gm.backButtonMatchPlayers->setActive(false);
    } else {
        // Reached when LoggedType is missing, or when it is another kind and PlayerName is
        // missing, for example "Guest" with no name stored.
        gm.nameOpponent = "Guest453678";
        if (panel) panel->foundPlayer = panel->playerRejected = true;
    }
}

}  // namespace pool::game
