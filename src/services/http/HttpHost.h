#pragma once
// One HTTP/1.1 listener of a service, the same for every service (back-end, reset page, social
// stand-in, ads). Connections are coroutines on a few I/O threads (each connection stays on
// one), so an open connection costs memory, not a thread; handlers that may block (a write
// waiting for its disk sync, a password hash) run on a pool of their own, quick ones (reads)
// where the request was read. Every request has a header limit, a body limit on the bytes as sent and
// after decoding, and one deadline from its first byte to its last; idle keep-alive connections
// are closed; pipelined requests are answered in order.

#include "services/http/Router.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pool::services::http {

struct HttpHostOptions {
    std::string name;  // for log lines
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;  // 0 = any free port
    unsigned threads = 64;  // handler threads; each blocked handler (a password check) holds one
    std::size_t maxBodyBytes = 64 * 1024;  // as sent and after decoding
    std::size_t maxHeaderBytes = 8 * 1024;  // request line and header fields together
    std::chrono::milliseconds requestTimeout{10'000};  // from a request's first byte to its last
    std::chrono::milliseconds idleTimeout{5'000};  // a keep-alive connection waiting for a request
    std::chrono::milliseconds writeTimeout{10'000};  // for the answer to leave
    std::size_t maxConnections = 20'000;  // further connections are closed at once
    std::size_t maxQueuedRequests = 4'096;  // past this many waiting for a handler thread: 503
    unsigned ioThreads = 0;  // threads that read requests and run the quick handlers; 0: a share of the cores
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
    /// Serves on threads of its own; connections are accepted once this returns.
    void start();
    /// Stops accepting, closes every connection and joins the threads.
    void stop();

    std::uint16_t port() const { return port_; }
    /// Where this host reaches the listener (loopback when bound to every address).
    std::string localUrl() const;

private:
    struct Engine;
    HttpHostOptions options_;
    Router router_;
    std::unique_ptr<Engine> engine_;
    std::uint16_t port_ = 0;
};

}  // namespace pool::services::http
