#pragma once
// Encodes messages to length-prefixed frames and decodes frame bodies, checking every size limit.
// The codec's own library stays out of this header.

#include "RoomMessages.h"
#include "WireLimits.h"

#include <optional>
#include <string>
#include <string_view>

namespace pool::protocol::rooms {

/// Bytes of the big-endian length that precedes every frame body.
inline constexpr std::size_t kFrameHeaderBytes = 4;

/// A whole frame: the length prefix and the body.
std::string encodeFrame(const Message& message);

/// The outcome of decoding one frame body: a message, or why it is not one.
struct DecodeResult {
    std::optional<Message> message;
    std::string error;
    bool overLimit = false;  ///< the frame broke a size limit (rather than the format)
    explicit operator bool() const { return message.has_value(); }
};

/// Decodes one frame body (without its prefix). Never throws.
DecodeResult decodeBody(std::string_view body, const WireLimits& limits);

/// Why a value breaks the limits, or empty when it does not (for a sender that checks first).
std::string limitViolation(const Value& value, const WireLimits& limits);

}  // namespace pool::protocol::rooms
