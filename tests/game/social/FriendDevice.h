#pragma once
// Another player on a device of his own, for the tests of the friends screen and the private
// messages: a back-end client and a chat client of the platform, logged in as a guest of its own
// against the test server. Its queue and chat are pumped by the test's frame loop (pump()).

#include "game/state/StaticStrings.h"
#include "platform/backend/BackendClient.h"
#include "platform/chat/ChatClient.h"
#include "platform/engine/core/MainThreadQueue.h"
#include "support/FrameLoop.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pool::game {

class FriendDevice : public platform::chat::ChatListener {
  public:
    FriendDevice(const std::string& backendUrl, const std::string& titleId, std::uint16_t chatPort)
        : backend_({backendUrl, titleId}, queue_), chatPort_(chatPort) {}

    /// Logs in with its own device id and sets its visible name.
    bool logIn(const std::string& deviceId, const std::string& name) {
        auto login = await<platform::backend::LoginResult>(
            [&](auto ok, auto fail) { backend_.loginWithCustomId(deviceId, true, ok, fail); });
        if (!login) return false;
        id = login->playerId;
        name_ = name;
        return await<bool>([&](auto ok, auto fail) {
                   backend_.updateUserData({{"PlayerName", name}, {"LoggedType", "Guest"}},
                                           platform::backend::UserDataPermission::Public, [ok] { ok(true); }, fail);
               })
            .has_value();
    }
    /// Gives `playerId` the gift of coins on the server, as the game's gift button does (the
    /// friendship it needs is made first); true when the server paid it.
    bool giveCoins(const std::string& playerId) {
        await<bool>([&](auto ok, auto fail) { backend_.addFriend(playerId, [ok] { ok(true); }, fail); });
        return await<platform::backend::CoinHoldings>([&](auto ok, auto fail) {
                   backend_.sendCoinGift(platform::backend::newRequestId(), playerId, ok, fail);
               })
            .has_value();
    }
    /// Connects its chat with a token for the chat application; true once online.
    bool goOnline(const std::function<void()>& frame) {
        auto token = await<platform::backend::RealtimeTokenResult>(
            [&](auto ok, auto fail) { backend_.getRealtimeToken(StaticStrings::PhotonChatID(), ok, fail); });
        if (!token) return false;
        chat_ = std::make_unique<platform::chat::ChatClient>(*this, platform::chat::ChatClientSettings{"127.0.0.1", chatPort_});
        chat_->connect(StaticStrings::PhotonChatID(), "1.0", {id, {{"username", id}, {"Token", token->token}}});
        return until([this] { return connected; }, frame);
    }
    void goOffline() { chat_.reset(); }
    platform::chat::ChatClient& chat() { return *chat_; }
    platform::backend::BackendClient& backend() { return backend_; }

    /// Lets its clients work once (call from the game's frame loop).
    void pump() {
        queue_.drain();
        if (chat_) chat_->service();
    }
    /// Runs `frame` (a game frame) and pumps until `condition` holds; false after 20 s.
    bool until(const std::function<bool()>& condition, const std::function<void()>& frame) {
        return testing::runFramesUntil(condition, [&] {
            frame();
            pump();
        });
    }
    template <typename T, typename Call>
    std::optional<T> await(Call&& call) {
        std::optional<T> result;
        bool done = false;
        call([&](const T& value) { result = value, done = true; },
             [&](const platform::backend::BackendError&) { done = true; });
        until([&] { return done; }, [] {});
        return result;
    }

    /// The name it logged in with.
    const std::string& name() const { return name_; }

    std::string id;
    bool connected = false;
    std::vector<std::string> received;  // private messages from others, in order
    std::map<std::string, int> statuses;

    void onConnected() override { connected = true; }
    void onDisconnected(const platform::chat::ChatDisconnect&) override { connected = false; }
    void onSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override {}
    void onStatusUpdate(const std::string& user, int status, bool, const std::string&) override { statuses[user] = status; }
    void onPrivateMessage(const std::string& sender, const std::string& message, const std::string&) override {
        if (sender != id) received.push_back(message);
    }

  private:
    engine::MainThreadQueue queue_;
    platform::backend::BackendClient backend_;
    std::uint16_t chatPort_;
    std::unique_ptr<platform::chat::ChatClient> chat_;
    std::string name_;
};

}  // namespace pool::game
