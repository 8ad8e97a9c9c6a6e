#pragma once
// Accepts connections and starts a session on its own strand for each. Internal to the service.

#include "Session.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace pool::services::rooms {

class Listener {
public:
    /// Binds and listens at once; throws std::system_error when the address cannot be used.
    Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, SessionContext& context);

    /// Starts accepting.
    void start();
    /// Stops accepting; live sessions go on.
    void stop();
    std::uint16_t port() const { return port_; }

private:
    asio::awaitable<void> acceptLoop();

    asio::io_context& io_;
    asio::ip::tcp::acceptor acceptor_;
    SessionContext& context_;
    std::uint16_t port_ = 0;
};

}  // namespace pool::services::rooms
