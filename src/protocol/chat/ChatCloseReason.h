#pragma once
// Why the chat service closes a connection. The code travels in the Close frame and again as the
// ENet disconnect data, so a client learns it even when the Close frame itself is cut off.

#include <cstdint>
#include <string_view>

namespace pool::protocol::chat {

enum class CloseReason : std::uint8_t {
    None = 0,                   // no reason given (the client left, or the link timed out)
    AuthenticationFailed = 1,   // bad, expired or foreign token, wrong application, bad hello
    ProtocolError = 2,          // a frame that does not decode, or an operation out of order
    MessageTooLarge = 3,        // a frame or a text over the service's size limits
    RateLimited = 4,            // more frames than the service's rate limit allows
    TooManySubscriptions = 5,   // more channels than the subscription limit
    TooManyFriends = 6,         // more users than the presence list limit
    LoggedInElsewhere = 7,      // the same user connected again; the older connection goes
    ServerShutdown = 8,         // the service is stopping
    AuthenticationTimeout = 9,  // no hello within the service's time limit
    TooManyConnections = 10,    // the sender's address holds as many connections as it may
};

/// A short English description of `reason`, for logs and for a Close frame's text.
std::string_view describe(CloseReason reason);

}  // namespace pool::protocol::chat
