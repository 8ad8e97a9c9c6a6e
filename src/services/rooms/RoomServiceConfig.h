#pragma once
// Settings of the room service: where it listens, the secret that signs real-time tokens, and the
// limits that protect it from one misbehaving client.

#include "protocol/rooms/WireLimits.h"
#include "services/auth/RealtimeToken.h"
#include "services/storage/ServiceClock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pool::services::rooms {

struct RoomServiceConfig {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;  ///< 0: an ephemeral port, read back with RoomService::port()
    std::string secret;      ///< the server secret of the real-time tokens; required
    std::string applicationId;  ///< when set, connections with another application id are refused
    unsigned threads = 2;       ///< I/O threads
    /// The clock token expiries are checked against; null is the wall clock. Must outlive the service.
    const ServiceClock* clock = nullptr;
    /// The accounts' token generations (a password reset ends older tokens); null: generation 0.
    std::shared_ptr<const TokenGenerations> tokenGenerations;
    /// The back-end that books the stakes of rooms with a table (service to service, with a key
    /// derived from `secret`); empty: matches start without stakes.
    std::string economyUrl;

    protocol::rooms::WireLimits wire;
    double maxEventsPerSecond = 240;  ///< sustained frames per second per client (pings included)
    /// Frames a client may send at once after sending less for a while: a game that stalled for
    /// 30 s (a laptop lid, a stopped process) sends the 1800 frames of its 60 a second in one go.
    double frameBurst = 2400;
    int maxPlayersPerRoom = 16;       ///< cap, and the value of a room created with 0 players
    std::size_t maxConnections = 20000;  ///< lowered at start to what the open-file limit allows
    std::size_t maxQueuedBytes = 1 << 20;  ///< unsent bytes per client before it counts as too slow

    std::chrono::milliseconds helloTimeout{5000};  ///< to authenticate after connecting
    std::chrono::milliseconds readTimeout{10000};  ///< time without a complete frame after which a client counts as dead
    std::chrono::milliseconds closeGrace{1000};    ///< to flush a closing frame before the socket closes
    /// How long the seat of a client that asked for it waits after its connection dropped; 0: not at all.
    std::chrono::milliseconds seatGrace{30000};
    std::size_t maxReplayBytes = 1 << 20;  ///< room frames kept per seat until the client acknowledges them
};

}  // namespace pool::services::rooms
