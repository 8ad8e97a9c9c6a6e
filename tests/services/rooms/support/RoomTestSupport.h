#pragma once
// What the room tests share: a service on an ephemeral loopback port, tokens, a bounded wait, and a
// raw socket that speaks the wire format by hand (to misbehave on purpose).

#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomMessages.h"
#include "services/rooms/RoomService.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pool::rooms_test {

inline constexpr const char* kSecret = "test-server-secret";
inline constexpr const char* kAppId = "0f8fad5b-d9cb-469f-a165-70867728950e";

/// A configuration whose time-outs only a stuck peer reaches: the raw sockets of a test stay
/// silent, and read a closing frame late, for as long as a loaded machine keeps the test waiting.
services::rooms::RoomServiceConfig testConfig();

/// The same with time-outs of a second, for tests about silent peers; every peer that must stay
/// connected pings well inside them.
services::rooms::RoomServiceConfig quickTimeoutConfig();

/// A visible, open room for two players, without properties.
protocol::rooms::RoomOptions twoPlayerRoom();

/// A token for the player, valid for an hour, signed with `secret`.
std::string tokenFor(const std::string& playerId, const std::string& secret = kSecret);

/// Calls `poll` (e.g. a queue drain) until `done` holds or ten seconds pass; true when it held.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& poll = {},
               std::chrono::milliseconds limit = std::chrono::seconds(10));

/// A blocking loopback TCP client that sends and reads raw frames.
class RawSocket {
public:
    explicit RawSocket(std::uint16_t port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    void sendBytes(const std::string& bytes);
    void send(const protocol::rooms::Message& message);
    /// The next message, or nothing when the connection closed or the wait ran out.
    std::optional<protocol::rooms::Message> receive(std::chrono::milliseconds limit = std::chrono::seconds(10));
    /// Waits for a message of type T, skipping others; nothing when it did not come.
    template <typename T>
    std::optional<T> receiveA(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            auto m = receive(left);
            if (!m) return std::nullopt;
            if (auto* t = std::get_if<T>(&*m)) return *t;
        }
        return std::nullopt;
    }
    /// True once the server closed the connection (reads up to the end, within the wait).
    bool closedByPeer(std::chrono::milliseconds limit = std::chrono::seconds(10));

    /// Hello with the token (a good one for `playerId` by default), waits for Welcome; false when refused.
    bool authenticate(const std::string& playerId, const std::string& token = {});
    /// Creates the two-player room `name` and waits until this player is in it; false when refused.
    bool createRoom(const std::string& name);

private:
    int fd_ = -1;
    protocol::rooms::FrameDecoder decoder_{1 << 20};
    bool eof_ = false;
};

/// A room service running in-process for one test.
class ServiceUnderTest {
public:
    explicit ServiceUnderTest(services::rooms::RoomServiceConfig config = testConfig());
    services::rooms::RoomService& service() { return *service_; }
    std::uint16_t port() const { return service_->port(); }

private:
    std::unique_ptr<services::rooms::RoomService> service_;
};

}  // namespace pool::rooms_test
