#pragma once
// Cuts a byte stream into frame bodies. Bytes may arrive split anywhere; an announced length of
// zero or over the limit fails the stream for good (the connection is then closed).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pool::protocol::rooms {

class FrameDecoder {
public:
    explicit FrameDecoder(std::size_t maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

    /// Appends received bytes.
    void feed(std::string_view bytes);

    /// The next whole frame body, or nothing when more bytes are needed or the stream failed. The view
    /// stays valid until the next feed().
    std::optional<std::string_view> next();

    /// True once a bad length was seen; error() says why.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    /// Bytes received and not yet returned as a frame.
    std::size_t buffered() const { return buffer_.size() - readOffset_; }

private:
    std::size_t maxFrameBytes_;
    std::string buffer_;
    std::size_t readOffset_ = 0;
    std::string error_;
};

}  // namespace pool::protocol::rooms
