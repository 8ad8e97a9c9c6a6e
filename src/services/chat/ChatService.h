#pragma once
// The chat service: friends' presence and private messages over ENet (UDP, one reliable ordered
// channel), on its own thread in the calling process. Clients authenticate with the back-end's
// real-time token, checked here with the server secret. Wire format: protocol/chat/PROTOCOL.md.

#include "services/chat/ChatLimits.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pool::services::chat {

struct ChatServiceConfig {
    /// IPv4 address or host name to bind (ENet 1.3 speaks IPv4 only).
    std::string bindAddress = "127.0.0.1";
    /// UDP port; 0 picks a free one, see ChatService::port().
    std::uint16_t port = 0;
    /// The server secret the back-end signs real-time tokens with. Never logged.
    std::string secret;
    /// The application id clients must give; empty accepts any.
    std::string appId;
    ChatLimits limits;
};

class ChatService {
public:
    /// Throws std::invalid_argument when the secret is empty.
    explicit ChatService(ChatServiceConfig config);
    /// Stops the service if it runs.
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    /// Binds and starts serving on the service's thread. Throws std::runtime_error when the
    /// address cannot be bound or the service already runs.
    void start();
    /// The bound UDP port, once started.
    std::uint16_t port() const;
    /// Tells every client the service is going, then stops the thread. Safe to call twice.
    void stop();
    /// True between start() and stop().
    bool running() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pool::services::chat
