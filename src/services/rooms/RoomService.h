#pragma once
// The real-time room service: rooms of at most a few players, found by lobby-listed properties or
// by name, relaying each player's events to the others reliably and in order. Runs in-process on
// its own I/O threads.

#include "RoomServiceConfig.h"
#include "services/server/Service.h"

#include <cstdint>
#include <memory>

namespace pool::services::rooms {

class RoomService final : public Service {
public:
    /// Throws std::invalid_argument when the configuration cannot work (no secret, no thread).
    explicit RoomService(RoomServiceConfig config);
    ~RoomService() override;
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    std::string_view name() const override { return "rooms"; }
    /// Binds and starts serving; throws std::system_error (a std::runtime_error) when the address cannot be used.
    void start() override;
    /// The port listened on (the chosen one when the configuration said 0); 0 before start().
    std::uint16_t port() const override;
    /// Tells every client that the service shuts down, closes the connections and joins the threads.
    void stop() override;

    /// Connections open now.
    std::size_t connectionCount() const;
    /// Connections served at once, once started: the configured cap, or what the open-file limit allows.
    std::size_t connectionCap() const;
    /// Rooms alive now.
    std::size_t roomCount() const;
    /// Rooms whose members are served by more than one I/O thread now: 0 but for a member on its
    /// way to the room's thread, or one kept back by a write waiting for its client.
    std::size_t roomsSpanningThreads() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pool::services::rooms
