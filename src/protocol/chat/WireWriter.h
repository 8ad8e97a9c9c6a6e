#pragma once
// Appends the chat wire's primitives to a byte buffer: big-endian integers, strings and string lists
// with a 16-bit length or count. A value past the wire's ceilings marks the writer as overflowed
// instead of writing a frame that could not be read back.

#include <cstdint>
#include <string_view>
#include <vector>

namespace pool::protocol::chat {

using Bytes = std::vector<std::uint8_t>;

class WireWriter {
public:
    /// Writes one byte.
    void u8(std::uint8_t value);
    /// Writes a 16-bit unsigned integer, big-endian.
    void u16(std::uint16_t value);
    /// Writes a 32-bit signed integer, big-endian two's complement.
    void i32(std::int32_t value);
    /// Writes 0 or 1.
    void boolean(bool value);
    /// Writes a 16-bit byte length and the bytes; overflows past 65535 bytes.
    void string(std::string_view value);
    /// Writes a 16-bit count; overflows past 65535 items.
    void count(std::size_t items);

    /// True when some value did not fit the wire; the bytes are then meaningless.
    bool overflowed() const { return overflowed_; }
    /// The bytes written so far.
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
    bool overflowed_ = false;
};

}  // namespace pool::protocol::chat
