/*
 * Accepts TCP connections and spreads them over the given io_contexts in turn. The constructor
 * already binds and listens, so a port that cannot be used shows up as an exception there, before
 * start launches the accept loop. The loop runs on the first context, and each accepted socket
 * becomes a Session tied to the thread index chosen for it.
 */
#include "Listener.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace pool::services::rooms {

Listener::Listener(const std::vector<std::unique_ptr<asio::io_context>>& contexts,
                   const asio::ip::tcp::endpoint& endpoint, SessionContext& context)
    : contexts_(contexts), acceptor_(*contexts.front()), context_(context) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    // Asked of the socket because an endpoint with port 0 lets the system pick one.
    port_ = acceptor_.local_endpoint().port();
}

// The detached coroutine keeps using this object, so the Listener must outlive it.
void Listener::start() { asio::co_spawn(acceptor_.get_executor(), acceptLoop(), asio::detached); }

void Listener::stop() {
    // Posted so that the close runs on the acceptor's own executor, like the loop; the pending
    // accept then ends with operation_aborted.
    asio::post(acceptor_.get_executor(), [this] {
        asio::error_code ignored;
        acceptor_.close(ignored);
    });
}

asio::awaitable<void> Listener::acceptLoop() {
    asio::steady_timer backoff(acceptor_.get_executor());
    while (acceptor_.is_open()) {
        asio::error_code ec;
        // With three contexts the indexes run 0, 1, 2, 0; a failed accept uses up its turn too.
        std::size_t thread = nextContext_++ % contexts_.size();
        auto& target = *contexts_[thread];
        asio::ip::tcp::socket socket = co_await acceptor_.async_accept(target, asio::redirect_error(asio::use_awaitable, ec));
        if (ec == asio::error::operation_aborted || !acceptor_.is_open()) break;
        if (ec) {
            // Out of descriptors, most likely: wait a little instead of spinning.
            spdlog::warn("rooms: accept failed: {}", ec.message());
            backoff.expires_after(std::chrono::milliseconds(50));
            co_await backoff.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        socket.set_option(asio::ip::tcp::no_delay(true), ec);
        socket.non_blocking(true, ec);
        if (!ec) {
            // The session reads and writes the socket itself, through its thread's poller.
            int descriptor = socket.release(ec);
            // After release the socket object no longer owns the descriptor, so the Session
            // receives it.
            if (!ec) std::make_shared<Session>(descriptor, context_, thread)->start();
        }
        if (ec) spdlog::warn("rooms: could not take over an accepted connection: {}", ec.message());
    }
}

}  // namespace pool::services::rooms
