#pragma once
// What the shared room state knows of a connection: a name, a queue of frames to send and the I/O
// thread that serves it.

#include "protocol/rooms/RoomMessages.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pool::services::rooms {

/// An encoded frame, length prefix included; each recipient copies it into its own queue.
using Frame = std::string;

class Peer {
public:
    virtual ~Peer() = default;
    /// Queues a frame to send (copying it). Safe from any thread; never waits on the network.
    virtual void deliver(std::string_view frame) = 0;
    /// The authenticated player name (the back-end id).
    virtual const std::string& playerName() const = 0;
    /// The number of the I/O thread serving the connection now. Safe from any thread.
    virtual std::size_t ioThread() const = 0;
    /// Whether the client asked that its seats be held when its connection drops.
    virtual bool holdsSeats() const { return false; }
    /// A newer connection of the player took the seat: this one is closed. Safe from any thread.
    virtual void seatTakenOver() {}
};

using PeerPtr = std::shared_ptr<Peer>;

/// Encodes a message once, for any number of recipients.
Frame makeFrame(const protocol::rooms::Message& message);

}  // namespace pool::services::rooms
