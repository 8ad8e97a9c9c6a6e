#pragma once
// A loopback TCP proxy between one client and a service, for fault tests: it relays both ways
// until told to cut every connection, to blackhole them (nothing passes, nothing is closed: what
// was sent waits, as over a dead link whose ends have not noticed), or to delay each chunk.

#include <chrono>
#include <cstdint>
#include <memory>

namespace pool::testing {

class FaultProxy {
public:
    /// Listens on an ephemeral loopback port and relays to 127.0.0.1:`targetPort`.
    explicit FaultProxy(std::uint16_t targetPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    /// The port clients connect to.
    std::uint16_t port() const;
    /// Closes every relayed connection at once (both ends see it); new ones are relayed again.
    void cut();
    /// While on, nothing passes either way and new connections wait unanswered.
    void setBlackhole(bool on);
    /// Each chunk is held this long before it is passed on.
    void setDelay(std::chrono::milliseconds delay);
    /// Relays new connections to this port from now on (a service started again elsewhere).
    void setTarget(std::uint16_t targetPort);
    /// Connections relayed so far (accepted, whatever became of them).
    int connectionsAccepted() const;
    /// Connections relayed now.
    int connectionsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pool::testing
