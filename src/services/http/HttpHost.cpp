// Sections: the engine (I/O contexts, acceptor, handler pool) · accepting · one connection's
// request loop · reading a request within its limits · answering.

#include "services/http/HttpHost.h"

#include "services/http/BodyDecoder.h"
#include "services/http/LocalUrl.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pool::services::http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = net::ip::tcp;
using net::awaitable;
using net::use_awaitable;

namespace {

using BeastRequest = bhttp::request<bhttp::string_body>;

// How the answer to a request is framed.
struct AnswerShape {
    unsigned version = 11;
    bool keepAlive = true;
    bool head = false;
};

// An answer as bytes and how many of them the handler thread could send at once.
struct Sent {
    std::string bytes;
    std::size_t sent = 0;
    bool failed = false;
};

// The first read of an idle connection: small, so that thousands of idle connections hold little.
constexpr std::size_t kFirstReadBytes = 1024;
// What is read and thrown away after a refusal, so the client sees the answer rather than a reset.
constexpr std::size_t kDrainBytes = 256 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(1);

/// Uncounts a connection, counted when it was admitted, when it closes.
class OpenConnection {
public:
    explicit OpenConnection(std::atomic<std::size_t>& count) : count_(count) {}
    ~OpenConnection() { --count_; }
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;

private:
    std::atomic<std::size_t>& count_;
};

// The status to refuse a request with after a failed read; 0 when the peer left or went silent.
int statusForReadError(const beast::error_code& ec) {
    if (ec == bhttp::error::end_of_stream || ec == net::error::eof || ec == beast::error::timeout ||
        ec == net::error::connection_reset || ec == net::error::operation_aborted || ec == bhttp::error::partial_message)
        return 0;
    if (ec == bhttp::error::header_limit || ec == bhttp::error::buffer_overflow) return 431;
    if (ec == bhttp::error::body_limit) return 413;
    return 400;
}

Request toRequest(BeastRequest&& in, std::string remoteAddress) {
    Request out;
    out.method = std::string(in.method_string());
    std::string_view target = in.target();
    auto mark = target.find('?');
    out.path = std::string(target.substr(0, mark));
    if (mark != std::string_view::npos) out.query = parseFormFields(target.substr(mark + 1));
    for (const auto& field : in) out.headers.push_back({std::string(field.name_string()), std::string(field.value())});
    out.body = std::move(in.body());
    out.remoteAddress = std::move(remoteAddress);
    return out;
}

bhttp::response<bhttp::string_body> toBeastResponse(Response&& in, unsigned version, bool keepAlive, bool head) {
    bhttp::response<bhttp::string_body> out;
    out.version(version);
    out.result(static_cast<unsigned>(in.status));
    for (auto& field : in.headers) out.set(field.name, field.value);
    out.body() = std::move(in.body);
    out.keep_alive(keepAlive);
    out.prepare_payload();
    if (head) out.body().clear();  // Content-Length stays that of the body not sent
    return out;
}

std::string wireBytes(Response&& response, const AnswerShape& shape) {
    std::ostringstream out;
    out << toBeastResponse(std::move(response), shape.version, shape.keepAlive, shape.head);
    return std::move(out).str();
}

// A quarter of the cores, 1 to 4: enough to read requests at the rate the handlers answer them,
// while the handler pool and the other services keep theirs.
unsigned ioThreadsFor(unsigned asked) {
    if (asked > 0) return asked;
    return std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
}

// Sends what the socket takes now, never waiting: a client that does not read cannot hold a
// handler thread.
void sendWithoutWaiting(int fd, Sent& answer) {
    while (answer.sent < answer.bytes.size()) {
        auto n = ::send(fd, answer.bytes.data() + answer.sent, answer.bytes.size() - answer.sent,
                        MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            answer.sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            answer.failed = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
            return;
        }
    }
}

std::string remoteAddressOf(const tcp::socket& socket) {
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string() : endpoint.address().to_string();
}

}  // namespace

// ---- the engine -------------------------------------------------------------------------------

// Boost.Asio, which Beast is written on, is a library of its own beside the standalone Asio of
// the room service: its io_context cannot serve the other's sockets, so HTTP has its own.
struct HttpHost::Engine {
    Engine(const HttpHostOptions& options, const Router& router)
        : options(options), router(router), workers(std::max(1u, options.threads)), ios(ioContexts(options)) {}

    static std::vector<std::unique_ptr<net::io_context>> ioContexts(const HttpHostOptions& options) {
        std::vector<std::unique_ptr<net::io_context>> contexts;
        for (unsigned i = ioThreadsFor(options.ioThreads); i > 0; --i)
            contexts.push_back(std::make_unique<net::io_context>(1));
        return contexts;
    }

    net::io_context& io() { return *ios.front(); }
    /// The I/O thread of the next connection, in turn.
    net::io_context& nextIo() { return *ios[nextConnectionIo++ % ios.size()]; }

    awaitable<void> acceptLoop();
    void admit(tcp::socket socket);
    void admitWaitingConnections();
    awaitable<void> serveConnection(tcp::socket socket);
    awaitable<bool> awaitRequestStart(beast::tcp_stream& stream, beast::flat_buffer& buffer);
    awaitable<int> readRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                               bhttp::request_parser<bhttp::string_body>& parser);
    awaitable<Sent> runHandler(Request request, tcp::socket& socket, const AnswerShape& shape);
    Sent respond(Request& request, int fd, const AnswerShape& shape) const;
    awaitable<bool> answer(beast::tcp_stream& stream, Response response, unsigned version, bool keepAlive, bool head);
    awaitable<bool> sendRest(beast::tcp_stream& stream, const Sent& answer);
    awaitable<void> refuse(beast::tcp_stream& stream, int status);

    const HttpHostOptions& options;
    const Router& router;
    std::atomic<std::size_t> connections = 0;
    std::atomic<std::size_t> queued = 0;
    net::thread_pool workers;
    // Declared after what the connections use, so they are destroyed (with them) first. One
    // thread each: a connection's coroutine and its stream's timer handlers then never run at
    // the same time (with more, each connection would need a strand).
    std::vector<std::unique_ptr<net::io_context>> ios;
    std::size_t nextConnectionIo = 0;  // the accept loop's alone
    tcp::acceptor acceptor{io()};
    std::vector<std::thread> ioThreads;
};

HttpHost::HttpHost(HttpHostOptions options)
    : options_(std::move(options)), router_(options_.name), engine_(std::make_unique<Engine>(options_, router_)) {}

HttpHost::~HttpHost() { stop(); }

void HttpHost::bind() {
    auto& acceptor = engine_->acceptor;
    beast::error_code ec;
    auto address = net::ip::make_address(options_.bindAddress, ec);
    if (ec) throw std::runtime_error(options_.name + ": '" + options_.bindAddress + "' is not an IP address");
    tcp::endpoint endpoint(address, options_.port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error(options_.name + ": cannot listen on " + options_.bindAddress + ":" +
                                 std::to_string(options_.port) + ": " + ec.message());
    port_ = acceptor.local_endpoint().port();
}

void HttpHost::start() {
    if (!engine_->ioThreads.empty()) return;
    if (port_ == 0) bind();
    net::co_spawn(engine_->io(), engine_->acceptLoop(), net::detached);
    for (auto& io : engine_->ios) {
        engine_->ioThreads.emplace_back([io = io.get()] {
            auto runsWithoutConnections = net::make_work_guard(*io);
            io->run();
        });
    }
}

void HttpHost::stop() {
    if (!engine_ || engine_->ioThreads.empty()) return;
    for (auto& io : engine_->ios) io->stop();
    for (auto& thread : engine_->ioThreads) thread.join();
    // Handlers still running finish; what they post back is dropped with the io_context, which
    // closes every connection.
    engine_->workers.join();
    engine_ = std::make_unique<Engine>(options_, router_);
    port_ = 0;
}

std::string HttpHost::localUrl() const { return http::localUrl(options_.bindAddress, port_); }

// ---- accepting --------------------------------------------------------------------------------

awaitable<void> HttpHost::Engine::acceptLoop() {
    for (;;) {
        beast::error_code ec;
        tcp::socket socket = co_await acceptor.async_accept(nextIo(), net::redirect_error(use_awaitable, ec));
        if (ec == net::error::operation_aborted || !acceptor.is_open()) co_return;
        if (ec) {
            // Out of file descriptors, most likely: wait a moment rather than spin.
            spdlog::warn("{}: accepting a connection failed: {}", options.name, ec.message());
            net::steady_timer pause(io(), std::chrono::milliseconds(100));
            co_await pause.async_wait(net::redirect_error(use_awaitable, ec));
            continue;
        }
        admit(std::move(socket));
        admitWaitingConnections();
    }
}

// Under load a pass of the I/O thread's loop is long, and one accept a pass left a burst of new
// connections waiting seconds for their first answer: so every connection waiting is taken now.
void HttpHost::Engine::admitWaitingConnections() {
    beast::error_code ec;
    acceptor.non_blocking(true, ec);
    while (!ec) {
        tcp::socket socket(nextIo());
        acceptor.accept(socket, ec);
        if (!ec) admit(std::move(socket));
    }
}

void HttpHost::Engine::admit(tcp::socket socket) {
    beast::error_code ec;
    if (connections.load() >= options.maxConnections) {
        socket.close(ec);
        return;
    }
    ++connections;
    // Without it each keep-alive answer waits ~40 ms for the peer's delayed ACK.
    socket.set_option(tcp::no_delay(true), ec);
    auto executor = socket.get_executor();
    net::co_spawn(executor, serveConnection(std::move(socket)), net::detached);
}

// ---- one connection ---------------------------------------------------------------------------

awaitable<void> HttpHost::Engine::serveConnection(tcp::socket socket) {
    OpenConnection counted(connections);
    std::string remote = remoteAddressOf(socket);
    beast::tcp_stream stream(std::move(socket));
    // Bounds what one read may buffer: a header line of megabytes is refused at this size.
    beast::flat_buffer buffer(options.maxHeaderBytes + kFirstReadBytes);
    for (;;) {
        if (!co_await awaitRequestStart(stream, buffer)) co_return;
        bhttp::request_parser<bhttp::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(options.maxHeaderBytes));
        parser.body_limit(options.maxBodyBytes);
        if (int status = co_await readRequest(stream, buffer, parser); status != 0) {
            if (status > 0) co_await refuse(stream, status);
            co_return;
        }
        BeastRequest beastRequest = parser.release();
        unsigned version = beastRequest.version();
        bool keepAlive = beastRequest.keep_alive();
        bool head = beastRequest.method() == bhttp::verb::head;
        std::string encoding(beastRequest[bhttp::field::content_encoding]);
        Request request = toRequest(std::move(beastRequest), remote);
        switch (decodeBody(encoding, request.body, options.maxBodyBytes)) {
            case BodyDecoding::Ok: break;
            case BodyDecoding::TooLarge: co_await refuse(stream, 413); co_return;
            case BodyDecoding::Corrupt: co_await refuse(stream, 400); co_return;
            case BodyDecoding::Unsupported: co_await refuse(stream, 415); co_return;
        }
        const AnswerShape shape{version, keepAlive, head};
        Sent answer;  // no co_await inside a conditional expression: GCC 12 destroys its temporaries twice
        if (router.isQuick(request)) answer = respond(request, stream.socket().native_handle(), shape);
        else answer = co_await runHandler(std::move(request), stream.socket(), shape);
        if (answer.failed || !co_await sendRest(stream, answer)) co_return;
        if (!keepAlive) {
            beast::error_code ignored;
            stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            co_return;
        }
    }
}

// Waits for the first byte of the next request (already there when pipelined) within the idle
// time-out; false when the connection closed or stayed idle too long.
awaitable<bool> HttpHost::Engine::awaitRequestStart(beast::tcp_stream& stream, beast::flat_buffer& buffer) {
    if (buffer.size() > 0) co_return true;
    buffer.shrink_to_fit();
    stream.expires_after(options.idleTimeout);
    beast::error_code ec;
    std::size_t read = co_await stream.async_read_some(buffer.prepare(kFirstReadBytes),
                                                       net::redirect_error(use_awaitable, ec));
    buffer.commit(read);
    co_return !ec && read > 0;
}

// ---- reading a request ------------------------------------------------------------------------

// Reads one whole request under one deadline; 0 when read, -1 when the peer left, else the
// status to refuse it with.
awaitable<int> HttpHost::Engine::readRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                                             bhttp::request_parser<bhttp::string_body>& parser) {
    stream.expires_after(options.requestTimeout);
    beast::error_code ec;
    co_await bhttp::async_read_header(stream, buffer, parser, net::redirect_error(use_awaitable, ec));
    if (ec) co_return statusForReadError(ec) == 0 ? -1 : statusForReadError(ec);
    const auto& header = parser.get();
    // Refused before the body is read: nothing of it is worth the bytes.
    if (!supportedContentEncoding(header[bhttp::field::content_encoding])) co_return 415;
    if (!parser.is_done() && beast::iequals(header[bhttp::field::expect], "100-continue")) {
        bhttp::response<bhttp::empty_body> proceed{bhttp::status::continue_, header.version()};
        co_await bhttp::async_write(stream, proceed, net::redirect_error(use_awaitable, ec));
        if (ec) co_return -1;
    }
    if (!parser.is_done()) co_await bhttp::async_read(stream, buffer, parser, net::redirect_error(use_awaitable, ec));
    if (ec) co_return statusForReadError(ec) == 0 ? -1 : statusForReadError(ec);
    co_return 0;
}

// ---- answering --------------------------------------------------------------------------------

// Runs the route on the handler pool (it may block), which also sends as much of the answer as
// the socket takes at once: the client has it without waiting for an I/O thread to wake. The
// connection's coroutine then resumes on the I/O thread and sends what is left.
awaitable<Sent> HttpHost::Engine::runHandler(Request request, tcp::socket& socket, const AnswerShape& shape) {
    if (queued.load() >= options.maxQueuedRequests) {
        Response busy;
        sendStatusError(busy, 503);
        co_return Sent{wireBytes(std::move(busy), shape), 0, false};
    }
    ++queued;
    auto executor = co_await net::this_coro::executor;
    int fd = socket.native_handle();
    Sent answer = co_await net::async_initiate<decltype(use_awaitable), void(Sent)>(
        [this, executor, fd, shape](auto handler, Request request) {
            net::post(workers, [this, executor, fd, shape, handler = std::move(handler),
                                request = std::move(request)]() mutable {
                Sent answer = respond(request, fd, shape);
                --queued;
                net::post(executor, [handler = std::move(handler), answer = std::move(answer)]() mutable {
                    handler(std::move(answer));
                });
            });
        },
        use_awaitable, std::move(request));
    co_return answer;
}

// Answers the request and sends as much of the answer as the socket takes at once.
Sent HttpHost::Engine::respond(Request& request, int fd, const AnswerShape& shape) const {
    Response response;
    router.dispatch(request, response);
    Sent answer{wireBytes(std::move(response), shape)};
    sendWithoutWaiting(fd, answer);
    return answer;
}

awaitable<bool> HttpHost::Engine::sendRest(beast::tcp_stream& stream, const Sent& answer) {
    if (answer.sent >= answer.bytes.size()) co_return true;
    stream.expires_after(options.writeTimeout);
    beast::error_code ec;
    co_await net::async_write(stream, net::buffer(answer.bytes.data() + answer.sent, answer.bytes.size() - answer.sent),
                              net::redirect_error(use_awaitable, ec));
    co_return !ec;
}

awaitable<bool> HttpHost::Engine::answer(beast::tcp_stream& stream, Response response, unsigned version,
                                         bool keepAlive, bool head) {
    auto message = toBeastResponse(std::move(response), version, keepAlive, head);
    stream.expires_after(options.writeTimeout);
    beast::error_code ec;
    co_await bhttp::async_write(stream, message, net::redirect_error(use_awaitable, ec));
    co_return !ec;
}

// Answers `status` and closes; reads on briefly so that a client still sending sees the answer.
awaitable<void> HttpHost::Engine::refuse(beast::tcp_stream& stream, int status) {
    Response response;
    sendStatusError(response, status);
    spdlog::debug("{}: request refused with {}", options.name, status);
    if (!co_await answer(stream, std::move(response), 11, false, false)) co_return;
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream.expires_after(kDrainTime);
    std::vector<char> scratch(4096);
    std::size_t drained = 0;
    while (!ec && drained < kDrainBytes)
        drained += co_await stream.async_read_some(net::buffer(scratch), net::redirect_error(use_awaitable, ec));
}

}  // namespace pool::services::http
