#pragma once
// A chat service on an ephemeral loopback port and real clients driven by the test, with a
// listener that records every callback. pumpUntil() services every client until a condition
// holds, within a generous deadline.

#include "platform/chat/ChatClient.h"
#include "services/auth/RealtimeToken.h"
#include "services/chat/ChatService.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pool::testing::chat {

inline constexpr const char* kAppId = "pool-chat-test";
inline constexpr const char* kSecret = "chat-test-secret";
inline constexpr std::chrono::seconds kDeadline{20};

struct StatusSeen {
    std::string user;
    int status = 0;
    bool gotMessage = false;
    std::string message;
    bool operator==(const StatusSeen&) const = default;
};

struct MessageSeen {
    std::string sender;
    std::string message;
    std::string channel;
    bool operator==(const MessageSeen&) const = default;
};

/// Records every callback; hooks let a test act inside one, as the game does.
class RecordingListener : public platform::chat::ChatListener {
public:
    int connected = 0;
    std::vector<platform::chat::ChatDisconnect> disconnects;
    std::vector<std::vector<std::string>> subscribedChannels;
    std::vector<std::vector<bool>> subscribedResults;
    std::vector<std::vector<std::string>> unsubscribed;
    std::vector<StatusSeen> statuses;
    std::vector<MessageSeen> messages;
    std::vector<platform::chat::ChatState> states;
    std::function<void()> whenConnected;
    std::function<void(const platform::chat::ChatDisconnect&)> whenDisconnected;
    std::function<void(const MessageSeen&)> whenMessage;

    void onConnected() override;
    void onDisconnected(const platform::chat::ChatDisconnect& why) override;
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
    void onUnsubscribed(const std::vector<std::string>& channels) override;
    void onStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) override;
    void onPrivateMessage(const std::string& sender, const std::string& message, const std::string& channel) override;
    void onChatStateChange(platform::chat::ChatState state) override;

    /// The last status reported for `user`; -1 when none.
    int lastStatusOf(const std::string& user) const;
    /// Every status reported for `user`, in order.
    std::vector<int> statusesOf(const std::string& user) const;
};

/// One user of the rig: a listener and its client.
struct ChatUser {
    std::string id;
    RecordingListener listener;
    std::unique_ptr<platform::chat::ChatClient> client;
};

class ChatTestRig {
public:
    explicit ChatTestRig(services::chat::ChatLimits limits = {});
    ~ChatTestRig();

    services::chat::ChatService& service() { return *service_; }
    std::uint16_t port() const { return service_->port(); }
    /// Client settings that reach the rig's service.
    platform::chat::ChatClientSettings settings() const;
    /// A token for `userId`, valid for an hour, signed with `secret`.
    static std::string token(const std::string& userId, const std::string& secret = kSecret);
    /// The authentication the game sends: user id, "username" and "Token".
    static platform::chat::ChatAuthValues auth(const std::string& userId, const std::string& token);

    /// A user whose client is made but not connected.
    ChatUser& add(const std::string& userId);
    /// A user connected with a good token (fails the test if it does not connect).
    ChatUser& connect(const std::string& userId);
    /// Connects `user`'s client with the game's app id and version "1.0".
    bool startConnect(ChatUser& user, const std::string& token);

    /// Services every client until `done` holds; false when the deadline passed first.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline);
    /// Services every client once.
    void pumpOnce();

private:
    std::unique_ptr<services::chat::ChatService> service_;
    std::deque<ChatUser> users_;
};

}  // namespace pool::testing::chat
