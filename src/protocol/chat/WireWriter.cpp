/*
 * Integers and lengths go out high byte first into one growing buffer, and the overflow flag stays
 * set once raised, so a caller can write a whole frame and check overflowed() once before take().
 */
#include "WireWriter.h"

#include <limits>

namespace pool::protocol::chat {

void WireWriter::u8(std::uint8_t value) { bytes_.push_back(value); }

void WireWriter::u16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void WireWriter::i32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void WireWriter::boolean(bool value) { u8(value ? 1 : 0); }

void WireWriter::string(std::string_view value) {
    // When the length does not fit, no prefix is written but the bytes still follow.
    count(value.size());
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void WireWriter::count(std::size_t items) {
    if (items > std::numeric_limits<std::uint16_t>::max()) {
        overflowed_ = true;
        return;
    }
    u16(static_cast<std::uint16_t>(items));
}

}  // namespace pool::protocol::chat
