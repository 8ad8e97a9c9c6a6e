#pragma once
// Reads the chat wire's primitives from one received frame, checking every length against what is
// left. The first failure is kept with the offset where it happened; later reads then fail too, so a
// decoder can read a whole frame and look at the outcome once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pool::protocol::chat {

class WireReader {
public:
    /// Reads from `bytes`, which must outlive the reader.
    explicit WireReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    /// Reads one byte.
    bool u8(std::uint8_t& out);
    /// Reads a big-endian 16-bit unsigned integer.
    bool u16(std::uint16_t& out);
    /// Reads a big-endian 32-bit signed integer.
    bool i32(std::int32_t& out);
    /// Reads a byte that must be 0 or 1.
    bool boolean(bool& out);
    /// Reads a 16-bit length and that many bytes.
    bool string(std::string& out);
    /// Reads a 16-bit count and that many strings.
    bool strings(std::vector<std::string>& out);
    /// Reads a 16-bit count that cannot exceed what is left when every item takes `minItemBytes`.
    bool count(std::size_t minItemBytes, std::size_t& out);
    /// Fails unless every byte has been read.
    bool expectEnd();

    /// True while no read has failed.
    bool ok() const { return error_.empty(); }
    /// Why the first failed read failed, with its byte offset; empty while ok.
    const std::string& error() const { return error_; }

private:
    bool take(std::size_t size, const char* what, std::span<const std::uint8_t>& out);
    bool fail(const std::string& why);

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    std::string error_;
};

}  // namespace pool::protocol::chat
