/*
 * Answers GET requests from a table that maps exact paths to handlers, so each test decides what a
 * client receives. The constructor sends each route pattern to one function, which looks the path
 * up and turns the handler's Answer into a response, or gives 404. Server threads and the test's
 * thread share the table and the release flag under one mutex, and a condition variable wakes the
 * handlers that hang on purpose.
 */
#include "TestServer.h"

#include "services/http/HttpHost.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace pool::test {

namespace http = pool::services::http;

namespace {

// Paths this deep are served; each depth is one route pattern of "{}" segments.
constexpr int kMaxDepth = 8;

}  // namespace

struct TestServer::Impl {
    http::HttpHost host{{"test", "127.0.0.1", 0, 8}};
    std::mutex mutex;
    std::map<std::string, Handler> handlers;
    std::condition_variable released;
    bool isReleased = false;

    void answer(const http::Request& request, http::Response& response) {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            auto found = handlers.find(request.path);
            if (found == handlers.end()) {
                response.status = 404;
                return;
            }
            handler = found->second;
        }
        // Runs on a copy after the lock is gone: a hanging handler takes the same mutex and would
        // otherwise deadlock.
        Answer answer = handler();
        response.status = answer.status;
        if (!answer.location.empty()) response.setHeader("Location", answer.location);
        response.setContent(answer.body, answer.contentType);
    }
};

TestServer::TestServer() : impl_(std::make_unique<Impl>()) {
    // Every path goes through one table, which tests may fill while the server runs.
    std::string pattern;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        // Grows step by step: "/{s0}", then "/{s0}/{s1}", up to eight segments.
        pattern += "/{s" + std::to_string(depth) + "}";
        impl_->host.router().get(pattern, [this](const http::Request& req, http::Response& res) { impl_->answer(req, res); });
    }
    impl_->host.start();
    port_ = impl_->host.port();
}

TestServer::~TestServer() {
    // Wakes hanging handlers first, or one could sleep on for up to ten seconds while the host
    // stops.
    release();
    impl_->host.stop();
}

void TestServer::on(const std::string& path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handlers[path] = std::move(handler);
}

void TestServer::onHanging(const std::string& path) {
    on(path, [this] {
        std::unique_lock lock(impl_->mutex);
        // The flag stays set, so after release() later requests here are answered at once.
        impl_->released.wait_for(lock, std::chrono::seconds(10), [this] { return impl_->isReleased; });
        return Answer{200, "late", "text/plain", ""};
    });
}

void TestServer::release() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->isReleased = true;
    }
    impl_->released.notify_all();
}

std::string TestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace pool::test
