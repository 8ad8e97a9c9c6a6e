#include "TestServer.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pool::test {

struct TestServer::Impl {
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
};

TestServer::TestServer() : impl_(std::make_unique<Impl>()) {
    impl_->server.set_tcp_nodelay(true);
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // A stop() before the accept loop runs would be lost: wait for it (bounded).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!impl_->server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    release();
    impl_->server.stop();
    impl_->thread.join();
}

void TestServer::on(const std::string& path, Handler handler) {
    impl_->server.Get(path, [handler](const httplib::Request&, httplib::Response& response) {
        Answer answer = handler();
        response.status = answer.status;
        if (!answer.location.empty()) response.set_header("Location", answer.location);
        response.set_content(answer.body, answer.contentType);
    });
}

void TestServer::onHanging(const std::string& path) {
    impl_->server.Get(path, [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(impl_->mutex);
        impl_->released.wait_for(lock, std::chrono::seconds(10), [this] { return impl_->isReleased; });
        response.set_content("late", "text/plain");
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
