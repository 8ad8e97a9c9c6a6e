// Sections: reading msgpack lengths, checking one value, the entry points. The byte values are
// msgpack's format markers.
#include "EventPassThrough.h"

#include "RoomCodec.h"

#include <cstddef>
#include <limits>

namespace pool::protocol::rooms {

namespace {

// The low four bits of a fixarray marker are its element count, and the message type takes the
// first element: 0x93 is a type and two fields.
constexpr unsigned char kFixArray2 = 0x92;
constexpr unsigned char kFixArray3 = 0x93;
constexpr unsigned char kFixArray4 = 0x94;
// These type numbers must stay equal to the ones RoomCodec's readMessage switches on, because both
// paths read and write the same frames.
constexpr unsigned char kRaiseEventType = 9;
constexpr unsigned char kEventReceivedType = 73;
constexpr unsigned char kPingType = 10;
constexpr unsigned char kPongType = 74;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------- reading

// A bounded cursor over the body: every read is checked against the end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    // at_ never moves past the end, so the subtraction cannot wrap. Testing at_ + n against the
    // size could overflow for a large announced length.
    bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    std::size_t at() const { return at_; }
    // Does no check of its own; has() must have confirmed the byte first.
    unsigned char byte() { return static_cast<unsigned char>(bytes_[at_++]); }
    // A big-endian unsigned integer of n bytes; the caller checked has(n).
    std::uint64_t uint(std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v << 8 | byte();
        return v;
    }
    bool skip(std::size_t n) {
        if (!has(n)) return false;
        at_ += n;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// ---------------------------------------------------------------- one value

bool intInRange(Cursor& c, std::size_t bytes, bool isSigned) {
    // Accepts an integer in whatever width it was sent, as long as its value fits an int32, which
    // is the range the full decoder allows for int values.
    if (!c.has(bytes)) return false;
    std::uint64_t raw = c.uint(bytes);
    std::int64_t v = 0;
    if (!isSigned) {
        // Compared while still unsigned, since a uint64 above the int64 maximum would turn
        // negative in the cast and could pass the range test below.
        if (raw > static_cast<std::uint64_t>(kInt32Max)) return false;
        v = static_cast<std::int64_t>(raw);
    } else {
        // Sign-extend from the encoded width.
        unsigned shift = static_cast<unsigned>(64 - 8 * bytes);
        // For one byte 0xff the shift is 56: the byte moves to the top, and the arithmetic shift
        // back fills with ones and gives -1. Eight bytes shift by 0.
        v = static_cast<std::int64_t>(raw << shift) >> shift;
    }
    return v >= kInt32Min && v <= kInt32Max;
}

// A lengthBytes of 0 means the marker already gave the length, passed as fixedLength. Otherwise
// the length is read from the next 1, 2 or 4 bytes.
bool stringWithin(Cursor& c, std::size_t lengthBytes, std::size_t fixedLength, const WireLimits& limits) {
    std::size_t length = fixedLength;
    if (lengthBytes > 0) {
        if (!c.has(lengthBytes)) return false;
        length = static_cast<std::size_t>(c.uint(lengthBytes));
    }
    return length <= limits.maxStringBytes && c.skip(length);
}

bool extensionWithin(Cursor& c, std::size_t lengthBytes, std::size_t fixedLength, const WireLimits& limits) {
    std::size_t length = fixedLength;
    if (lengthBytes > 0) {
        if (!c.has(lengthBytes)) return false;
        length = static_cast<std::size_t>(c.uint(lengthBytes));
    }
    // The type byte sits between the length and the data and is not counted in the length.
    if (!c.has(1)) return false;
    switch (c.byte()) {
        case 1: if (length != 12) return false; break;                      // vector
        case 2: if (length != 16) return false; break;                      // rotation
        case 3:                                                             // vector array
            // 36 bytes are three vectors, 40 are refused, and 0 bytes pass as an empty array.
            if (length % 12 != 0 || length / 12 > limits.maxArrayLength) return false;
            break;
        default: return false;
    }
    return c.skip(length);
}

// Reads one value of a known kind within the limits; false for anything else.
bool valueWithin(Cursor& c, const WireLimits& limits) {
    if (!c.has(1)) return false;
    unsigned char m = c.byte();
    // These markers carry the value in themselves, so there is nothing more to consume.
    if (m <= 0x7f || m >= 0xe0) return true;           // fixint, negative fixint
    if (m == 0xc0 || m == 0xc2 || m == 0xc3) return true;  // nil, false, true
    // The low five bits are the length: 0xa5 starts a string of 5 bytes.
    if (m >= 0xa0 && m <= 0xbf) return stringWithin(c, 0, m & 0x1f, limits);
    switch (m) {
        case 0xcc: return intInRange(c, 1, false);
        case 0xcd: return intInRange(c, 2, false);
        case 0xce: return intInRange(c, 4, false);
        case 0xcf: return intInRange(c, 8, false);
        case 0xd0: return intInRange(c, 1, true);
        case 0xd1: return intInRange(c, 2, true);
        case 0xd2: return intInRange(c, 4, true);
        case 0xd3: return intInRange(c, 8, true);
        case 0xd9: return stringWithin(c, 1, 0, limits);
        case 0xda: return stringWithin(c, 2, 0, limits);
        case 0xdb: return stringWithin(c, 4, 0, limits);
        // The fixext markers imply lengths of 1, 2, 4, 8 and 16. The shorter ones still go through
        // the type check, where a length of 1 fits no known type.
        case 0xd4: return extensionWithin(c, 0, 1, limits);
        case 0xd5: return extensionWithin(c, 0, 2, limits);
        case 0xd6: return extensionWithin(c, 0, 4, limits);
        case 0xd7: return extensionWithin(c, 0, 8, limits);
        case 0xd8: return extensionWithin(c, 0, 16, limits);
        case 0xc7: return extensionWithin(c, 1, 0, limits);
        case 0xc8: return extensionWithin(c, 2, 0, limits);
        case 0xc9: return extensionWithin(c, 4, 0, limits);
        // Floats, binary data, arrays and maps end here and are left to the full decoder.
        default: return false;
    }
}

// Writes the frame's length into the prefix reserved at `prefixAt`.
void closeFrame(std::string& out, std::size_t prefixAt) {
    // The prefix does not count itself, and subtracting prefixAt leaves out frames that were
    // already in the buffer.
    std::size_t length = out.size() - prefixAt - kFrameHeaderBytes;
    for (std::size_t i = 0; i < kFrameHeaderBytes; ++i)
        out[prefixAt + i] = static_cast<char>((length >> (8 * (kFrameHeaderBytes - 1 - i))) & 0xff);
}

// msgpack's shortest form of a uint32, as the codec's packer writes it.
void appendUint(std::string& out, std::uint32_t v) {
    // Writes the marker, then the low bytes of v with the highest first: 300 becomes 0xcd 0x01
    // 0x2c.
    auto put = [&](unsigned char marker, int bytes) {
        out.push_back(static_cast<char>(marker));
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    if (v <= 0x7f) out.push_back(static_cast<char>(v));
    else if (v <= 0xff) put(0xcc, 1);
    else if (v <= 0xffff) put(0xcd, 2);
    else put(0xce, 4);
}

// msgpack's shortest form of an int32, as the codec's packer writes it.
void appendInt(std::string& out, std::int32_t v) {
    // Positive values use the unsigned markers, so 200 is 0xcc 0xc8. Values from -32 to -1 are
    // their own low byte, so -1 is 0xff, while -33 needs the marker and becomes 0xd0 0xdf.
    auto put = [&](unsigned char marker, std::uint32_t bits, int bytes) {
        out.push_back(static_cast<char>(marker));
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    };
    auto bits = static_cast<std::uint32_t>(v);
    if (v >= 0 && v <= 0x7f) out.push_back(static_cast<char>(v));
    else if (v < 0 && v >= -32) out.push_back(static_cast<char>(bits & 0xff));
    else if (v > 0 && v <= 0xff) put(0xcc, bits, 1);
    else if (v > 0 && v <= 0xffff) put(0xcd, bits, 2);
    else if (v > 0) put(0xce, bits, 4);
    else if (v >= -128) put(0xd0, bits, 1);
    else if (v >= -32768) put(0xd1, bits, 2);
    else put(0xd2, bits, 4);
}

}  // namespace

// ---------------------------------------------------------------- entry points

std::optional<RawEvent> readRawEvent(std::string_view body, const WireLimits& limits) {
    if (body.size() > limits.maxFrameBytes) return std::nullopt;
    Cursor c(body);
    // Three bytes cover the array marker, the type and the first byte of the code, and the
    // short-circuit keeps the reads in that order.
    if (!c.has(3) || c.byte() != kFixArray3 || c.byte() != kRaiseEventType) return std::nullopt;
    RawEvent event;
    unsigned char code = c.byte();
    // A code up to 127 is a single byte; a larger one follows 0xcc, so 200 arrives as 0xcc 0xc8.
    if (code <= 0x7f) {
        event.code = code;
    } else if (code == 0xcc && c.has(1)) {
        event.code = c.byte();
    } else {
        return std::nullopt;
    }
    std::size_t start = c.at();
    // valueWithin stops right after one value, so a byte still left means the body holds more than
    // the event.
    if (!valueWithin(c, limits) || c.has(1)) return std::nullopt;
    event.payload = body.substr(start);
    return event;
}

void appendEventReceived(std::string& out, std::int32_t sender, const RawEvent& event) {
    // out may already hold earlier frames, so the prefix position is remembered and filled in once
    // the length is known.
    std::size_t prefixAt = out.size();
    out.append(kFrameHeaderBytes, '\0');
    out.push_back(static_cast<char>(kFixArray4));
    out.push_back(static_cast<char>(kEventReceivedType));
    appendInt(out, sender);
    // Without the marker, a code above 127 would be read as some other msgpack type.
    if (event.code > 0x7f) out.push_back(static_cast<char>(0xcc));
    out.push_back(static_cast<char>(event.code));
    out.append(event.payload);
    closeFrame(out, prefixAt);
}

std::optional<std::uint32_t> readPing(std::string_view body) {
    Cursor c(body);
    if (!c.has(3) || c.byte() != kFixArray2 || c.byte() != kPingType) return std::nullopt;
    unsigned char m = c.byte();
    // 0 stands for a token held in the marker itself, which is valid up to 0x7f. A token in the
    // 64-bit form is not taken here.
    std::size_t bytes = m == 0xcc ? 1 : m == 0xcd ? 2 : m == 0xce ? 4 : 0;
    if (bytes == 0 && m > 0x7f) return std::nullopt;
    if (!c.has(bytes)) return std::nullopt;
    auto token = static_cast<std::uint32_t>(bytes == 0 ? m : c.uint(bytes));
    if (c.has(1)) return std::nullopt;
    return token;
}

void appendPong(std::string& out, std::uint32_t token) {
    std::size_t prefixAt = out.size();
    out.append(kFrameHeaderBytes, '\0');
    out.push_back(static_cast<char>(kFixArray2));
    out.push_back(static_cast<char>(kPongType));
    appendUint(out, token);
    closeFrame(out, prefixAt);
}

}  // namespace pool::protocol::rooms
