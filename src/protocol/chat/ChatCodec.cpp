/*
 * Turns chat frames into bytes and back: one opcode byte, then the frame's fields in a fixed
 * order, without names or tags. Encoding visits the variant, takes the opcode from opcodeOf and
 * calls the write overload of the held type. Decoding reads the opcode, walks the variant's
 * alternatives until one carries it, lets that type's read overload fill a fresh frame and then
 * requires the end of the input. Each write and its read must handle the same fields in the same
 * order, since two swapped strings would still decode.
 */
#include "ChatCodec.h"

#include "protocol/chat/WireReader.h"

#include <type_traits>

namespace pool::protocol::chat {

namespace {

// Writing: one overload per frame, after its opcode.

void write(WireWriter& out, const Hello& f) {
    out.u8(f.version);
    out.string(f.appId);
    out.string(f.appVersion);
    out.u8(f.authType);
    out.string(f.userId);
    // The number of pairs goes ahead of them, because the reader sizes its list from it before it
    // reads the first key.
    out.count(f.authParameters.size());
    for (const auto& [key, value] : f.authParameters) {
        out.string(key);
        out.string(value);
    }
}

// Shared by the five frames that hold nothing but a list of strings; the read overloads of those
// frames use WireReader::strings instead.
void writeStrings(WireWriter& out, const std::vector<std::string>& items) {
    out.count(items.size());
    for (const std::string& item : items) out.string(item);
}

void write(WireWriter& out, const Subscribe& f) { writeStrings(out, f.channels); }
void write(WireWriter& out, const Unsubscribe& f) { writeStrings(out, f.channels); }
void write(WireWriter& out, const AddFriends& f) { writeStrings(out, f.userIds); }
void write(WireWriter& out, const RemoveFriends& f) { writeStrings(out, f.userIds); }
void write(WireWriter& out, const Unsubscribed& f) { writeStrings(out, f.channels); }

void write(WireWriter& out, const SetStatus& f) {
    out.i32(f.status);
    out.boolean(f.hasMessage);
    // Written even when hasMessage is false, so the layout does not depend on the flag; read takes
    // the string unconditionally too.
    out.string(f.message);
}

void write(WireWriter& out, const SendPrivate& f) {
    out.string(f.target);
    out.string(f.text);
}

void write(WireWriter& out, const Welcome& f) { out.string(f.userId); }

void write(WireWriter& out, const Subscribed& f) {
    out.count(f.results.size());
    for (const ChannelResult& result : f.results) {
        out.string(result.channel);
        out.boolean(result.ok);
    }
}

void write(WireWriter& out, const StatusUpdate& f) {
    out.string(f.userId);
    out.i32(f.status);
    out.boolean(f.hasMessage);
    out.string(f.message);
}

void write(WireWriter& out, const PrivateMessage& f) {
    out.string(f.sender);
    out.string(f.channel);
    out.string(f.text);
}

void write(WireWriter& out, const Close& f) {
    out.u8(static_cast<std::uint8_t>(f.reason));
    out.string(f.text);
}

// Each frame type's opcode.
template <typename> constexpr Opcode opcodeOf = static_cast<Opcode>(0);  // no frame has opcode 0
// A new frame type needs its own line here. Without one it would fall back to opcode 0, and be
// written and matched under that value.
template <> constexpr Opcode opcodeOf<Hello> = Opcode::Hello;
template <> constexpr Opcode opcodeOf<Subscribe> = Opcode::Subscribe;
template <> constexpr Opcode opcodeOf<Unsubscribe> = Opcode::Unsubscribe;
template <> constexpr Opcode opcodeOf<SetStatus> = Opcode::SetStatus;
template <> constexpr Opcode opcodeOf<AddFriends> = Opcode::AddFriends;
template <> constexpr Opcode opcodeOf<RemoveFriends> = Opcode::RemoveFriends;
template <> constexpr Opcode opcodeOf<SendPrivate> = Opcode::SendPrivate;
template <> constexpr Opcode opcodeOf<Welcome> = Opcode::Welcome;
template <> constexpr Opcode opcodeOf<Subscribed> = Opcode::Subscribed;
template <> constexpr Opcode opcodeOf<Unsubscribed> = Opcode::Unsubscribed;
template <> constexpr Opcode opcodeOf<StatusUpdate> = Opcode::StatusUpdate;
template <> constexpr Opcode opcodeOf<PrivateMessage> = Opcode::PrivateMessage;
template <> constexpr Opcode opcodeOf<Close> = Opcode::Close;

// The write overloads must be declared above this template: they sit in the unnamed namespace,
// which argument-dependent lookup does not search when the template is instantiated.
template <typename Variant>
std::optional<Bytes> encodeVariant(const Variant& frame) {
    WireWriter out;
    std::visit(
        [&out](const auto& f) {
            out.u8(static_cast<std::uint8_t>(opcodeOf<std::decay_t<decltype(f)>>));
            write(out, f);
        },
        frame);
    // Asked once, after all fields are written: a frame with one string or list that is too long
    // gives no bytes at all, not a shortened frame.
    if (out.overflowed()) return std::nullopt;
    return out.take();
}

// Reading: one overload per frame, after its opcode.

bool read(WireReader& in, Hello& f) {
    std::size_t parameters = 0;
    // The chain stops at the first read that fails, and its order is the wire order, so
    // rearranging the terms changes the format.
    if (!in.u8(f.version) || !in.string(f.appId) || !in.string(f.appVersion) || !in.u8(f.authType) ||
        !in.string(f.userId) || !in.count(4, parameters))
        return false;
    // Creates the empty pairs first, so that the loop can read straight into them by reference.
    f.authParameters.assign(parameters, {});
    for (auto& [key, value] : f.authParameters)
        if (!in.string(key) || !in.string(value)) return false;
    return true;
}

bool read(WireReader& in, Subscribe& f) { return in.strings(f.channels); }
bool read(WireReader& in, Unsubscribe& f) { return in.strings(f.channels); }
bool read(WireReader& in, AddFriends& f) { return in.strings(f.userIds); }
bool read(WireReader& in, RemoveFriends& f) { return in.strings(f.userIds); }
bool read(WireReader& in, Unsubscribed& f) { return in.strings(f.channels); }
bool read(WireReader& in, SetStatus& f) { return in.i32(f.status) && in.boolean(f.hasMessage) && in.string(f.message); }
bool read(WireReader& in, SendPrivate& f) { return in.string(f.target) && in.string(f.text); }
bool read(WireReader& in, Welcome& f) { return in.string(f.userId); }

bool read(WireReader& in, Subscribed& f) {
    std::size_t results = 0;
    if (!in.count(3, results)) return false;
    f.results.assign(results, {});
    for (ChannelResult& result : f.results)
        if (!in.string(result.channel) || !in.boolean(result.ok)) return false;
    return true;
}

bool read(WireReader& in, StatusUpdate& f) {
    return in.string(f.userId) && in.i32(f.status) && in.boolean(f.hasMessage) && in.string(f.message);
}

bool read(WireReader& in, PrivateMessage& f) {
    return in.string(f.sender) && in.string(f.channel) && in.string(f.text);
}

bool read(WireReader& in, Close& f) {
    std::uint8_t reason = 0;
    if (!in.u8(reason) || !in.string(f.text)) return false;
    f.reason = static_cast<CloseReason>(reason);  // unknown codes pass; describe() names them
    return true;
}

// Tries each alternative of the variant whose opcode matches the first byte.
template <typename Variant, std::size_t Index = 0>
Decoded<Variant> decodeAs(Opcode opcode, WireReader& in) {
    // All alternatives have been tried. A frame of the other direction ends here too: 0x81
    // (Welcome) given to decodeClientFrame reports "unknown opcode 129".
    if constexpr (Index == std::variant_size_v<Variant>) {
        return {std::nullopt, "unknown opcode " + std::to_string(static_cast<int>(opcode))};
    } else {
        using Frame = std::variant_alternative_t<Index, Variant>;
        // The opcode is known only at run time and the frame type only at compile time, so the
        // recursion compares them one alternative at a time.
        if (opcodeOf<Frame> != opcode) return decodeAs<Variant, Index + 1>(opcode, in);
        Frame frame;
        // Bytes left over after the last field fail the frame as a short field does, and the
        // partly filled frame is dropped.
        if (!read(in, frame) || !in.expectEnd()) return {std::nullopt, in.error()};
        return {Variant(std::move(frame)), {}};
    }
}

template <typename Variant>
Decoded<Variant> decodeVariant(std::span<const std::uint8_t> bytes) {
    WireReader in(bytes);
    std::uint8_t opcode = 0;
    // Without this check an empty packet would be reported as unknown opcode 0.
    if (!in.u8(opcode)) return {std::nullopt, "empty frame"};
    return decodeAs<Variant>(static_cast<Opcode>(opcode), in);
}

}  // namespace

std::optional<Bytes> encode(const ClientFrame& frame) { return encodeVariant(frame); }
std::optional<Bytes> encode(const ServerFrame& frame) { return encodeVariant(frame); }

// The variant named here decides which opcodes are accepted.
Decoded<ClientFrame> decodeClientFrame(std::span<const std::uint8_t> bytes) {
    return decodeVariant<ClientFrame>(bytes);
}

Decoded<ServerFrame> decodeServerFrame(std::span<const std::uint8_t> bytes) {
    return decodeVariant<ServerFrame>(bytes);
}

}  // namespace pool::protocol::chat
