/*
 * Typed reads are built on take, which checks the remaining bytes, moves the shared offset and
 * returns a view into the frame. Longer reads stack on shorter ones: strings uses count and
 * string, and both start with u16. Once fail has stored a reason, take refuses further reads, so a
 * caller may chain reads and test ok() or expectEnd() at the end.
 */
#include "WireReader.h"

namespace pool::protocol::chat {

bool WireReader::fail(const std::string& why) {
    // The offset is the current one, so a flag byte read at offset 5 and refused by boolean is
    // reported at byte 6.
    if (error_.empty()) error_ = why + " at byte " + std::to_string(offset_);
    return false;
}

bool WireReader::take(std::size_t size, const char* what, std::span<const std::uint8_t>& out) {
    if (!ok()) return false;
    // offset_ never passes the size, so this subtraction cannot wrap, as offset_ + size could for
    // a huge size.
    if (size > bytes_.size() - offset_) return fail(std::string("truncated ") + what);
    out = bytes_.subspan(offset_, size);
    offset_ += size;
    return true;
}

bool WireReader::u8(std::uint8_t& out) {
    std::span<const std::uint8_t> raw;
    if (!take(1, "byte", raw)) return false;
    out = raw[0];
    return true;
}

bool WireReader::u16(std::uint16_t& out) {
    std::span<const std::uint8_t> raw;
    if (!take(2, "16-bit integer", raw)) return false;
    out = static_cast<std::uint16_t>((raw[0] << 8) | raw[1]);
    return true;
}

bool WireReader::i32(std::int32_t& out) {
    std::span<const std::uint8_t> raw;
    if (!take(4, "32-bit integer", raw)) return false;
    std::uint32_t bits = 0;
    for (std::uint8_t byte : raw) bits = (bits << 8) | byte;
    out = static_cast<std::int32_t>(bits);
    return true;
}

bool WireReader::boolean(bool& out) {
    std::uint8_t raw = 0;
    if (!u8(raw)) return false;
    if (raw > 1) return fail("flag byte " + std::to_string(raw) + " is neither 0 nor 1");
    out = raw == 1;
    return true;
}

bool WireReader::string(std::string& out) {
    std::uint16_t length = 0;
    std::span<const std::uint8_t> raw;
    if (!u16(length) || !take(length, "string", raw)) return false;
    out.assign(raw.begin(), raw.end());
    return true;
}

bool WireReader::count(std::size_t minItemBytes, std::size_t& out) {
    std::uint16_t items = 0;
    if (!u16(items)) return false;
    // Checked before the caller allocates: 3 items of at least 2 bytes need 6 bytes left.
    if (items * minItemBytes > bytes_.size() - offset_) return fail("count " + std::to_string(items) + " overruns the frame");
    out = items;
    return true;
}

bool WireReader::strings(std::vector<std::string>& out) {
    std::size_t items = 0;
    // An empty string still takes its 2-byte length.
    if (!count(2, items)) return false;
    out.assign(items, std::string());
    for (std::string& item : out)
        if (!string(item)) return false;
    return true;
}

bool WireReader::expectEnd() {
    if (!ok()) return false;
    if (offset_ != bytes_.size()) return fail(std::to_string(bytes_.size() - offset_) + " trailing bytes");
    return true;
}

}  // namespace pool::protocol::chat
