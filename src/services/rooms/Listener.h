#pragma once
// Accepts connections and starts a session for each, spreading them over the I/O threads (one
// io_context each, so a session's handlers never need a lock against each other; a session that
// joins a room moves to the room's). Internal to the service.

#include "Session.h"

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <memory>
#include <vector>

namespace pool::services::rooms {

class Listener {
public:
    /// Binds and listens at once; throws std::system_error when the address cannot be used.
    /// The first context accepts; sessions go to each context in turn.
    Listener(const std::vector<std::unique_ptr<asio::io_context>>& contexts, const asio::ip::tcp::endpoint& endpoint,
             SessionContext& context);

    /// Starts accepting.
    void start();
    /// Stops accepting; live sessions go on.
    void stop();
    std::uint16_t port() const { return port_; }

private:
    asio::awaitable<void> acceptLoop();

    const std::vector<std::unique_ptr<asio::io_context>>& contexts_;
    std::size_t nextContext_ = 0;
    asio::ip::tcp::acceptor acceptor_;
    SessionContext& context_;
    std::uint16_t port_ = 0;
};

}  // namespace pool::services::rooms
