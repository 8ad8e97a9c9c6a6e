#include "services/http/HttpHost.h"

#include "services/http/LocalUrl.h"

#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

namespace pool::services::http {

HttpHost::HttpHost(HttpHostOptions options) : options_(std::move(options)), router_(options_.name) {
    unsigned threads = std::max(2u, options_.threads);
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_.set_tcp_nodelay(true);
    // httplib's default also sets SO_REUSEPORT, which lets a second server bind the same port
    // and silently share its connections; a port in use must be an error instead.
    server_.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.set_keep_alive_max_count(100'000);
    // Long enough for the bursts of a login (several calls in a row), short enough that idle
    // game clients give their thread back soon.
    server_.set_keep_alive_timeout(3);
    server_.set_read_timeout(10);
    server_.set_write_timeout(10);
    server_.set_payload_max_length(options_.maxBodyBytes);
    // httplib answers some errors itself (body too large, bad request line) with an empty body;
    // give those the same JSON shape as ours.
    server_.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        Response answer;
        sendStatusError(answer, res.status);
        res.set_content(answer.body, "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
    auto serve = [this](const httplib::Request& req, httplib::Response& res) { this->serve(req, res); };
    server_.Get(".*", serve);
    server_.Post(".*", serve);
    server_.Put(".*", serve);
    server_.Patch(".*", serve);
    server_.Delete(".*", serve);
    server_.Options(".*", serve);
}

void HttpHost::serve(const httplib::Request& req, httplib::Response& res) const {
    Request request;
    request.method = req.method;
    request.path = req.path;
    for (const auto& [name, value] : req.headers) request.headers.push_back({name, value});
    request.body = req.body;
    request.remoteAddress = req.remote_addr;
    if (auto mark = req.target.find('?'); mark != std::string::npos)
        request.query = parseFormFields(std::string_view(req.target).substr(mark + 1));
    Response response;
    router_.dispatch(request, response);
    res.status = response.status;
    std::string contentType = response.header("Content-Type");
    for (const auto& field : response.headers) {
        if (!sameHeaderName(field.name, "Content-Type")) res.set_header(field.name, field.value);
    }
    res.set_content(response.body, contentType.empty() ? "text/plain" : contentType);
}

HttpHost::~HttpHost() { stop(); }

void HttpHost::bind() {
    int port = options_.port == 0 ? server_.bind_to_any_port(options_.bindAddress)
                                  : (server_.bind_to_port(options_.bindAddress, options_.port) ? options_.port : -1);
    if (port <= 0)
        throw std::runtime_error(options_.name + ": cannot listen on " + options_.bindAddress + ":" +
                                 std::to_string(options_.port));
    port_ = static_cast<std::uint16_t>(port);
    // httplib listens with a queue of 5: a burst of connecting clients would wait out SYN
    // retries (a second each). Listening again only deepens the queue.
    ::listen(server_.listeningSocket(), SOMAXCONN);
}

void HttpHost::start() {
    if (port_ == 0) bind();
    listener_ = std::thread([this] {
        if (!server_.listen_after_bind()) spdlog::error("{}: the listener stopped with an error", options_.name);
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(options_.name + ": listener did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void HttpHost::stop() {
    if (!listener_.joinable()) return;
    server_.stop();
    listener_.join();
}

std::string HttpHost::localUrl() const { return http::localUrl(options_.bindAddress, port_); }

}  // namespace pool::services::http
