#pragma once
// Encodes and decodes chat frames. Decoding checks every length and flag, rejects unknown opcodes
// and trailing bytes, and says where a broken frame broke; it never throws on bad input.

#include "protocol/chat/ChatFrames.h"
#include "protocol/chat/WireWriter.h"

#include <optional>
#include <span>
#include <string>

namespace pool::protocol::chat {

/// A decoded frame, or why the bytes are not one.
template <typename Frame>
struct Decoded {
    std::optional<Frame> frame;
    std::string error;
};

/// The frame's bytes; empty when a string or a list is longer than the wire can carry.
std::optional<Bytes> encode(const ClientFrame& frame);
/// The frame's bytes; empty when a string or a list is longer than the wire can carry.
std::optional<Bytes> encode(const ServerFrame& frame);

/// A frame sent by a client to the service.
Decoded<ClientFrame> decodeClientFrame(std::span<const std::uint8_t> bytes);
/// A frame sent by the service to a client.
Decoded<ServerFrame> decodeServerFrame(std::span<const std::uint8_t> bytes);

}  // namespace pool::protocol::chat
