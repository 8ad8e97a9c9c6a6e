#pragma once
// The relay's fast path for the frames a match sends all the time: a RaiseEvent is checked and its
// payload passed on as the sender's bytes, without building the value and encoding it again, and a
// keep-alive Ping is answered without the codec. Only frames it is sure of take this path; anything
// else goes to the full decoder, which gives the verdict and the error.

#include "WireLimits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool::protocol::rooms {

/// A RaiseEvent read just far enough to relay it: its code, and its value as msgpack bytes.
struct RawEvent {
    std::uint8_t code = 0;
    std::string_view payload;  ///< points into the frame body it was read from
};

/// The event when `body` is a RaiseEvent whose value is one value of a known kind within the
/// limits (the same frames the full decoder accepts as a RaiseEvent, in their usual encodings);
/// nothing for any other body, valid or not.
std::optional<RawEvent> readRawEvent(std::string_view body, const WireLimits& limits);

/// Appends the whole EventReceived frame, length prefix included, that relays `event` from `sender`.
void appendEventReceived(std::string& out, std::int32_t sender, const RawEvent& event);

/// The token when `body` is a Ping with its token in the usual encoding; nothing for any other body.
std::optional<std::uint32_t> readPing(std::string_view body);

/// Appends the whole Pong frame, length prefix included, that answers the token.
void appendPong(std::string& out, std::uint32_t token);

}  // namespace pool::protocol::rooms
