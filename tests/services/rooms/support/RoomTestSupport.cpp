/*
 * Provides room tests with service configurations, signed tokens, a polling wait and a blocking
 * TCP client. Outgoing messages are encoded into frames and written straight to the socket;
 * incoming bytes go into a decoder that receive() empties before it reads the socket again, so
 * several frames arriving together come out one at a time. The end of the stream is remembered in
 * eof_, which closedByPeer() reaches by calling receive() repeatedly. The in-process service
 * starts in its wrapper's constructor, so a test can connect to its port at once.
 */
#include "RoomTestSupport.h"

#include "protocol/rooms/RoomCodec.h"
#include "services/auth/RealtimeToken.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace pool::rooms_test {

namespace proto = protocol::rooms;

services::rooms::RoomServiceConfig testConfig() {
    services::rooms::RoomServiceConfig config;
    config.secret = kSecret;
    config.threads = 2;
    config.helloTimeout = std::chrono::seconds(60);
    config.readTimeout = std::chrono::seconds(60);
    // A closing frame must reach a test that reads it late; the grace ends once it is read.
    config.closeGrace = std::chrono::seconds(5);
    return config;
}

proto::RoomOptions twoPlayerRoom() { return proto::RoomOptions{2, true, true, {}, {}}; }

services::rooms::RoomServiceConfig quickTimeoutConfig() {
    // Builds on testConfig(), so the secret, thread count and close grace stay the same and only
    // the two time-outs shrink.
    auto config = testConfig();
    config.helloTimeout = std::chrono::milliseconds(1000);
    config.readTimeout = std::chrono::milliseconds(1000);
    return config;
}

std::string tokenFor(const std::string& playerId, const std::string& secret) {
    // Expiry counts in seconds of the wall clock, so a service running on another clock may judge
    // this token differently.
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    auto token = services::RealtimeToken(secret).issue(playerId, kAppId, 0, now.count() + 3600);
    if (!token) throw std::invalid_argument("not a valid player id: " + playerId);
    return *token;
}

bool waitUntil(const std::function<bool()>& done, const std::function<void()>& poll, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Polling comes before the check so that done() sees what this round brought in. The
        // deadline is tested last, so even a zero limit gives the condition one try.
        if (poll) poll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

RawSocket::RawSocket(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the room service");
    // Without this, the kernel may hold back a small frame until earlier data is acknowledged,
    // which would slow exchanges of short messages.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawSocket::~RawSocket() {
    if (fd_ >= 0) ::close(fd_);
}

void RawSocket::sendBytes(const std::string& bytes) {
    std::size_t sent = 0;
    // send() may take only part of the bytes, so the loop goes on from the first unsent one.
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the whole test process.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the server may have closed us: the test checks that separately
        sent += static_cast<std::size_t>(n);
    }
}

void RawSocket::send(const proto::Message& message) { sendBytes(proto::encodeFrame(message)); }

std::optional<proto::Message> RawSocket::receive(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Buffered frames go first, because one recv() can bring several and poll() would not
        // report those already taken from the socket.
        if (auto body = decoder_.next()) {
            auto decoded = proto::decodeBody(*body, proto::WireLimits{1 << 20, 1 << 20, 1 << 16, 1 << 10});
            // Throwing keeps a malformed frame apart from the empty result that stands for a close
            // or a time-out.
            if (!decoded) throw std::runtime_error("the service sent a bad frame: " + decoded.error);
            return decoded.message;
        }
        if (eof_) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than a millisecond counts as no time left. It also
        // keeps a negative value from poll(), which would then wait without limit.
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[4096];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative value an error such as a reset; both count as
        // the end of the connection.
        if (n <= 0) {
            eof_ = true;
            continue;
        }
        decoder_.feed({buffer, static_cast<std::size_t>(n)});
    }
}

bool RawSocket::closedByPeer(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Messages read on the way are thrown away, so a test must first receive those it wants to
    // check.
    while (!eof_ && std::chrono::steady_clock::now() < deadline)
        receive(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    return eof_;
}

bool RawSocket::authenticate(const std::string& playerId, const std::string& token) {
    send(proto::Hello{kAppId, "1.0", "best", playerId,
                      {{"username", playerId}, {"Token", token.empty() ? tokenFor(playerId) : token}}});
    // Only the first reply counts: any other message in its place makes this false, as do a close
    // and a time-out.
    auto reply = receive();
    return reply && std::holds_alternative<proto::Welcome>(*reply);
}

bool RawSocket::createRoom(const std::string& name) {
    send(proto::CreateRoom{name, twoPlayerRoom()});
    // Other messages are skipped, a refusal too, so false comes only when the connection ends or
    // the ten seconds run out.
    return receiveA<proto::RoomJoined>().has_value();
}

ServiceUnderTest::ServiceUnderTest(services::rooms::RoomServiceConfig config)
    : service_(std::make_unique<services::rooms::RoomService>(std::move(config))) {
    service_->start();
}

}  // namespace pool::rooms_test
