#pragma once
// One network service hosted by pool-server (back-end, social stand-in, rooms, chat, ...).

#include <cstdint>
#include <string_view>

namespace pool::services {

class Service {
public:
    virtual ~Service() = default;

    /// The service's name in --services and in log lines ("backend", "rooms", ...).
    virtual std::string_view name() const = 0;

    /// Binds its port and starts serving; throws std::runtime_error when it cannot.
    virtual void start() = 0;

    /// Stops serving and releases the port; safe to call twice.
    virtual void stop() = 0;

    /// The bound port (the real one when the configured port was 0); 0 before start.
    virtual std::uint16_t port() const = 0;
};

}  // namespace pool::services
