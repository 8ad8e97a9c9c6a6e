#pragma once
// An HTTP server on 127.0.0.1, on a port of the system's choosing, serving what each test sets.
// The HTTP host stays in TestServer.cpp.

#include <functional>
#include <memory>
#include <string>

namespace pool::test {

class TestServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::string location;  // for redirects
    };
    using Handler = std::function<Answer()>;

    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    /// Serves GET path with the handler (which runs on a server thread).
    void on(const std::string& path, Handler handler);
    /// An answer that never comes until release() (or ten seconds).
    void onHanging(const std::string& path);
    void release();
    std::string url(const std::string& path) const;
    int port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace pool::test
