#pragma once
// One HTTP listener of a service (cpp-httplib), set up the same way for every service: a worker
// pool of its own size, keep-alive, TCP_NODELAY (without it each keep-alive request waits ~40 ms
// for the peer's delayed ACK), a body size limit, read/write time-outs and JSON error bodies.

#include "services/http/Router.h"

#include <httplib.h>

#include <cstdint>
#include <string>
#include <thread>

namespace pool::services::http {

struct HttpHostOptions {
    std::string name;  // for log lines
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;  // 0 = any free port
    unsigned threads = 64;  // each open keep-alive connection holds one
    std::size_t maxBodyBytes = 64 * 1024;
};

/// httplib's server with a look at its listening socket (to deepen its accept queue).
class ListeningServer : public httplib::Server {
public:
    socket_t listeningSocket() const { return svr_sock_; }
};

class HttpHost {
public:
    explicit HttpHost(HttpHostOptions options);
    ~HttpHost();
    HttpHost(const HttpHost&) = delete;
    HttpHost& operator=(const HttpHost&) = delete;

    /// Where the routes are registered, before start().
    Router& router() { return router_; }

    /// Binds the port; throws std::runtime_error when it is taken or the address is wrong.
    void bind();
    /// Serves on a thread of its own; returns once the listener accepts connections.
    void start();
    /// Stops accepting, finishes the requests in progress and joins the threads.
    void stop();

    std::uint16_t port() const { return port_; }
    /// Where this host reaches the listener (loopback when bound to every address).
    std::string localUrl() const;

private:
    void serve(const httplib::Request& req, httplib::Response& res) const;

    HttpHostOptions options_;
    Router router_;
    ListeningServer server_;
    std::uint16_t port_ = 0;
    std::thread listener_;
};

}  // namespace pool::services::http
