#pragma once
// The chat service's limits. A client over any of them is disconnected with the matching reason;
// the others carry on.

#include <chrono>
#include "protocol/chat/ChatFrames.h"

#include <algorithm>
#include <cstddef>

namespace pool::services::chat {

struct ChatLimits {
    /// Largest frame accepted (bytes, opcode included).
    std::size_t maxFrameBytes = 8 * 1024;
    /// Largest private-message text (bytes).
    std::size_t maxMessageBytes = 2 * 1024;
    /// Largest status message (bytes).
    std::size_t maxStatusMessageBytes = 256;
    /// Channels one connection may be subscribed to at once.
    std::size_t maxSubscriptions = 16;
    /// Users on one connection's presence list.
    std::size_t maxFriends = 500;
    /// Sustained frames per second per connection, and how many may come at once.
    double framesPerSecond = 30.0;
    double frameBurst = 60.0;
    /// How long a new connection may take to send its hello: short, since the game sends it as soon
    /// as the link is up, and every silent connection holds one of the service's places.
    std::chrono::milliseconds helloTimeout{3'000};
    /// Connections the service holds at once (ENet allows at most 4095).
    std::size_t maxConnections = 1024;
    /// Connections one IP address may hold, and how many of them may wait for their hello, so
    /// that one host cannot take every place.
    std::size_t maxConnectionsPerAddress = 64;
    std::size_t maxUnauthenticatedPerAddress = 8;

    /// The frame limit of AddFriends and RemoveFriends: a whole presence list of the longest ids.
    std::size_t maxPresenceFrameBytes() const;
};

inline std::size_t ChatLimits::maxPresenceFrameBytes() const {
    // Opcode, list count, then each id with its length.
    constexpr std::size_t kLongestIdBytes = 2 + protocol::chat::kMaxUserIdBytes;
    return std::max(maxFrameBytes, 3 + maxFriends * kLongestIdBytes);
}

}  // namespace pool::services::chat
