/*
 * Maps each close reason code to a fixed English phrase, returned as a view of a string literal,
 * so the text stays valid for the whole run.
 */
#include "ChatCloseReason.h"

namespace pool::protocol::chat {

std::string_view describe(CloseReason reason) {
    switch (reason) {
        case CloseReason::None:
            return "connection closed";
        case CloseReason::AuthenticationFailed:
            return "authentication failed";
        case CloseReason::ProtocolError:
            return "protocol error";
        case CloseReason::MessageTooLarge:
            return "message too large";
        case CloseReason::RateLimited:
            return "too many messages";
        case CloseReason::TooManySubscriptions:
            return "too many subscriptions";
        case CloseReason::TooManyFriends:
            return "too many friends";
        case CloseReason::LoggedInElsewhere:
            return "logged in elsewhere";
        case CloseReason::ServerShutdown:
            return "server shutting down";
        case CloseReason::AuthenticationTimeout:
            return "authentication timed out";
        case CloseReason::TooManyConnections:
            return "too many connections from this address";
    }
    // Reached by a value outside the enumerators: the codec casts the reason byte of a Close frame
    // without a range check, so a byte of 200 ends here.
    return "unknown reason";
}

}  // namespace pool::protocol::chat
