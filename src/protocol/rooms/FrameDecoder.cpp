/*
 * Received bytes collect in one buffer while an offset marks how far frames have been handed out.
 * A caller feeds a chunk, then calls next() until it returns nothing.
 */
#include "FrameDecoder.h"

#include "RoomCodec.h"

#include <string>

namespace pool::protocol::rooms {

void FrameDecoder::feed(std::string_view bytes) {
    if (failed()) return;
    // Drop what was consumed before growing, so a long stream does not keep its history.
    if (readOffset_ > 0 && readOffset_ * 2 >= buffer_.size()) {
        buffer_.erase(0, readOffset_);
        readOffset_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<std::string_view> FrameDecoder::next() {
    if (failed() || buffered() < kFrameHeaderBytes) return std::nullopt;
    auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(buffer_[readOffset_ + i])); };
    // The four prefix bytes are big-endian: 0, 0, 1, 4 announce 260 bytes.
    std::size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (length == 0 || length > maxFrameBytes_) {
        error_ = "frame length " + std::to_string(length) + " outside 1.." + std::to_string(maxFrameBytes_);
        return std::nullopt;
    }
    // The offset has not moved yet, so the next call reads the same prefix again.
    if (buffered() < kFrameHeaderBytes + length) return std::nullopt;
    std::string_view body = std::string_view(buffer_).substr(readOffset_ + kFrameHeaderBytes, length);
    readOffset_ += kFrameHeaderBytes + length;
    return body;
}

}  // namespace pool::protocol::rooms
