#pragma once
// The chat service: friends' presence and private messages over ENet (UDP, one reliable ordered
// channel), on its own thread in the calling process. Clients authenticate with the back-end's
// real-time token, checked here with the server secret. Wire format: protocol/chat/PROTOCOL.md.

#include "services/auth/RealtimeToken.h"
#include "services/chat/ChatLimits.h"
#include "services/server/Service.h"
#include "services/storage/ServiceClock.h"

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
    /// The clock token expiries are checked against; null is the wall clock. Must outlive the
    /// service (pool-server passes its own, so that tests with a manual clock agree).
    const ServiceClock* clock = nullptr;
    /// The accounts' token generations (a password reset ends older tokens); null: generation 0.
    std::shared_ptr<const TokenGenerations> tokenGenerations;
};

class ChatService final : public Service {
  public:
    /// Throws std::invalid_argument when the secret is empty.
    explicit ChatService(ChatServiceConfig config);
    /// Stops the service if it runs.
    ~ChatService() override;
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    /// "chat", its name in pool-server's --services.
    std::string_view name() const override { return "chat"; }
    /// Binds and starts serving on the service's thread. Throws std::runtime_error when the
    /// address cannot be bound or the service already runs.
    void start() override;
    /// The bound UDP port, once started.
    std::uint16_t port() const override;
    /// Tells every client the service is going, then stops the thread. Safe to call twice.
    void stop() override;
    /// True between start() and stop().
    bool running() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pool::services::chat
