/*
 * Records a timestamped entry for each frame sent or received and each event raised or delivered,
 * then writes the entries as JSON lines. Frames are not fully decoded: frameKindOf reads only the
 * leading integers of the body to find the message type and event code. All entries go through
 * add(), which appends to one list under the mutex, so the I/O thread and the main thread can
 * share a tap.
 */
#include "WireTap.h"

#include "protocol/rooms/RoomCodec.h"

#include <chrono>

namespace pool::rooms {

namespace {

// msgpack markers of the few shapes read here (see the room protocol's page).
constexpr int kRaiseEventType = 9;
constexpr int kEventReceivedType = 73;

std::int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads one msgpack integer at `at`, moving past it; nothing when it is not one or the body ends.
bool readInt(std::string_view body, std::size_t& at, std::int64_t& value) {
    if (at >= body.size()) return false;
    const auto marker = static_cast<unsigned char>(body[at++]);
    // Markers up to 0x7f are the value itself. The comma operator makes the return true even when
    // the value is 0.
    if (marker <= 0x7f) return value = marker, true;
    // Negative fixint: the marker is its own two's complement value, so 0xff is -1 and 0xe0 is
    // -32.
    if (marker >= 0xe0) return value = static_cast<std::int8_t>(marker), true;
    std::size_t width = 0;
    bool isSigned = false;
    switch (marker) {
        case 0xcc: width = 1; break;
        case 0xcd: width = 2; break;
        case 0xce: width = 4; break;
        case 0xd0: width = 1, isSigned = true; break;
        case 0xd1: width = 2, isSigned = true; break;
        case 0xd2: width = 4, isSigned = true; break;
        // 64-bit integers and other msgpack types end up here, with the marker already consumed,
        // so a caller should stop at the first failure.
        default: return false;
    }
    if (body.size() - at < width) return false;
    std::uint64_t raw = 0;
    // Big-endian: the bytes cd 01 2c give 0x01 << 8 | 0x2c = 300.
    for (std::size_t i = 0; i < width; ++i) raw = raw << 8 | static_cast<unsigned char>(body[at++]);
    // Shifting the value to the top of 64 bits and back extends its sign: for d0 9c the shift is
    // 56 and the result is -100.
    const unsigned shift = static_cast<unsigned>(64 - 8 * width);
    value = isSigned ? static_cast<std::int64_t>(raw << shift) >> shift : static_cast<std::int64_t>(raw);
    return true;
}

}  // namespace

FrameKind frameKindOf(std::string_view body) {
    FrameKind kind;
    std::size_t at = 1;
    std::int64_t type = 0, sender = 0, code = 0;
    // The high nibble 9 marks a msgpack array of up to 15 elements, whose first element is the
    // type.
    if (body.empty() || (static_cast<unsigned char>(body[0]) & 0xf0) != 0x90 || !readInt(body, at, type)) return kind;
    kind.type = static_cast<int>(type);
    // A received event carries the sender before the code: 94 49 02 05 reads as type 73, sender 2,
    // code 5. A raised one has the code right after the type. If a later read fails, the type is
    // kept and the code stays -1.
    if (type == kEventReceivedType && !readInt(body, at, sender)) return kind;
    if ((type == kRaiseEventType || type == kEventReceivedType) && readInt(body, at, code)) kind.code = static_cast<int>(code);
    return kind;
}

std::string_view wireKindName(WireRecord::Kind kind) {
    switch (kind) {
        case WireRecord::Kind::Sent: return "sent";
        case WireRecord::Kind::Received: return "received";
        case WireRecord::Kind::Raised: return "raised";
        case WireRecord::Kind::Delivered: return "delivered";
    }
    return "?";
}

void WireTap::sent(std::string_view frame) {
    const std::string_view body = frame.size() > protocol::rooms::kFrameHeaderBytes
                                      ? frame.substr(protocol::rooms::kFrameHeaderBytes)
                                      : std::string_view{};
    const FrameKind kind = frameKindOf(body);
    add({WireRecord::Kind::Sent, steadyNanos(), static_cast<std::uint32_t>(frame.size()), kind.type, kind.code});
}

void WireTap::received(std::string_view body) {
    const FrameKind kind = frameKindOf(body);
    // The prefix is added back so that sizes compare directly with those of sent frames.
    const auto bytes = static_cast<std::uint32_t>(body.size() + protocol::rooms::kFrameHeaderBytes);
    add({WireRecord::Kind::Received, steadyNanos(), bytes, kind.type, kind.code});
}

void WireTap::raised(int code) { add({WireRecord::Kind::Raised, steadyNanos(), 0, -1, code}); }

void WireTap::delivered(int code, int handlers) {
    add({WireRecord::Kind::Delivered, steadyNanos(), 0, -1, code, handlers});
}

void WireTap::add(WireRecord record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
}

std::vector<WireRecord> WireTap::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

void WireTap::writeJsonLines(std::ostream& out) const {
    // records() returns a copy taken under the lock, so a slow stream does not hold up threads
    // that are recording.
    for (const WireRecord& r : records()) {
        out << "{\"t\":" << r.nanos << ",\"wire\":\"" << wireKindName(r.kind) << "\",\"bytes\":" << r.bytes
            << ",\"type\":" << r.type << ",\"code\":" << r.code;
        if (r.kind == WireRecord::Kind::Delivered) out << ",\"handlers\":" << r.handlers;
        out << "}\n";
    }
}

}  // namespace pool::rooms
