#pragma once
// The game's connection to the chat service: custom authentication with the real-time token,
// channel subscription, own status, friends' presence and private messages. No thread of its own:
// service(), called every frame, sends, receives and calls the listener. Wire format:
// protocol/chat/PROTOCOL.md.

#include "platform/chat/ChatListener.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool::platform::chat {

struct ChatClientSettings {
    /// The chat service's IPv4 address or host name, and UDP port.
    std::string serverHost = "127.0.0.1";
    std::uint16_t serverPort = 0;
    /// How long an unanswered link (connect or any reliable frame) lasts before it counts as lost.
    std::chrono::milliseconds timeout{10'000};
};

/// Custom authentication: the user id (the back-end player id) and the parameters, among them
/// "Token" with the real-time token. The token is never logged.
struct ChatAuthValues {
    std::string userId;
    std::vector<std::pair<std::string, std::string>> parameters;
};

class ChatClient {
public:
    /// `listener` must outlive the client.
    ChatClient(ChatListener& listener, ChatClientSettings settings);
    /// Leaves without waiting for the service's answer.
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    /// Starts connecting; false (with a log line) when already connected or connecting, or when
    /// the user id or the server address is bad.
    bool connect(std::string_view appId, std::string_view appVersion, ChatAuthValues auth);
    /// Sends and receives what is due and calls the listener; call every frame.
    void service();
    /// Leaves; onDisconnected(ClientDisconnect) follows from service().
    void disconnect();

    /// Joins public channels; onSubscribed answers. Each operation is false when not connected.
    bool subscribe(const std::vector<std::string>& channels);
    /// Leaves public channels; onUnsubscribed answers.
    bool unsubscribe(const std::vector<std::string>& channels);
    /// Sets the own presence status seen by those who follow this user.
    bool setOnlineStatus(int status);
    /// The same with a status message.
    bool setOnlineStatus(int status, std::string_view message);
    /// Follows users' presence; each one's current status comes back as onStatusUpdate.
    bool addFriends(const std::vector<std::string>& userIds);
    /// Stops following users' presence.
    bool removeFriends(const std::vector<std::string>& userIds);
    /// Sends a private message; the receiver and this client (as an echo) get it.
    bool sendPrivateMessage(std::string_view target, std::string_view message);

    /// Where the connection stands.
    ChatState state() const;
    /// True when operations may be sent.
    bool canChat() const { return state() == ChatState::Connected; }
    /// The user id the service accepted; empty until onConnected.
    const std::string& userId() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pool::platform::chat
