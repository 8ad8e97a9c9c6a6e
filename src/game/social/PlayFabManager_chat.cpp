// PlayFabManager: the chat connection with the login's token, the channel, the own status and
// the friends' presence. The private messages of invitations and coins build on this.

#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/chat/ChatClient.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

namespace {
constexpr const char* kChannel = "invitationsChannel";
constexpr const char* kChatVersion = "1.0";
constexpr int kOnline = 2;
}  // namespace

void PlayFabManager::connectToChat() {
    // The chat takes only a token issued for its own application id.
    if (chatToken_.empty()) return fetchChatToken();
    platform::chat::ChatClientSettings settings;
    settings.serverHost = services.chat.host;
    settings.serverPort = services.chat.port;
    if (chat_) retiredChat_ = std::move(chat_);  // it may be the one calling us back
    chat_ = std::make_unique<platform::chat::ChatClient>(*this, settings);
    chatClient = chat_.get();
    GameManager::Instance().chatClient = chat_.get();
    chat_->connect(PhotonChatID, kChatVersion, {PlayFabId, {{"username", PlayFabId}, {"Token", chatToken_}}});
}

void PlayFabManager::fetchChatToken() {
    backend_->getRealtimeToken(PhotonChatID,
                               whileAlive([this](const platform::backend::RealtimeTokenResult& r) {
                                   chatToken_ = r.token;
                                   connectToChat();
                               }),
                               whileAlive([this](const BackendError& e) {
                                   OnPlayFabError(e);
                                   log::warn("chat: no token; the chat stays away");
                               }));
}

void PlayFabManager::sendCoinsToFriends(const std::string& id, const std::string& message) {
    if (chat_) chat_->sendPrivateMessage(id, "COINS_SEND;" + id + PlayFabId + ";" + GameManager::Instance().nameMy.value_or("") + ";" + message);
}

void PlayFabManager::askCoinsFromFriends(const std::string& id, const std::string& message) {
    if (chat_) chat_->sendPrivateMessage(id, "COINS_REQUESTED;" + id + PlayFabId + ";" + GameManager::Instance().nameMy.value_or("") + ";" + message);
}

void PlayFabManager::challengeFriend(const std::string& id, const std::string& message) {
    if (chat_) chat_->sendPrivateMessage(id, "INVITE_SEND;" + id + PlayFabId + ";" + GameManager::Instance().nameMy.value_or("") + ";" + message);
}

void PlayFabManager::onConnected() {
    chatTokenRenewed_ = false;
    traceStep(trace, "chat", {{"state", std::string("connected")}});
    chat_->subscribe({kChannel});
}

void PlayFabManager::onDisconnected(const platform::chat::ChatDisconnect& why) {
    log::info("chat: disconnected: {}", why.message);
    traceStep(trace, "chat", {{"state", std::string("disconnected")}});
    const bool tokenRefused = why.cause == platform::chat::ChatDisconnectCause::ServerClosed &&
                              why.reason == protocol::chat::CloseReason::AuthenticationFailed;
    if (!tokenRefused) {
        reconnectChat_ = true;  // on the next frame, outside the old connection's own call
        return;
    }
    if (chatTokenRenewed_) return log::warn("chat: a fresh token was refused too; the chat stays away");
    // The token ran out: one fresh token (fetched by the reconnection), then the same connection again.
    chatTokenRenewed_ = true;
    chatToken_.clear();
    traceStep(trace, "token", {{"for", std::string("chat")}, {"renewed", true}});
    reconnectChat_ = true;
}

void PlayFabManager::onSubscribed(const std::vector<std::string>& /*channels*/, const std::vector<bool>& /*results*/) {
    chat_->setOnlineStatus(kOnline);
}

void PlayFabManager::onStatusUpdate(const std::string& user, int status, bool /*gotMessage*/,
                                    const std::string& /*message*/) {
    auto& statuses = GameManager::Instance().friendsStatuses;
    for (auto& entry : statuses) {
        if (!entry.empty() && entry[0] == user) {
            entry.resize(2);
            entry[1] = std::to_string(status);
            return;
        }
    }
    statuses.push_back({user, std::to_string(status)});
}

void PlayFabManager::onPrivateMessage(const std::string& sender, const std::string& /*message*/,
                                      const std::string& /*channelName*/) {
    if (sender == PlayFabId) return;
    log::debug("chat: a private message arrived");
}

}  // namespace pool::game
