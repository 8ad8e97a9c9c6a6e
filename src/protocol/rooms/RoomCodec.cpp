// Sections: the writer (messages to msgpack), the reader (msgpack to messages, every size and type
// checked), and the entry points.
#include "RoomCodec.h"

#include <msgpack.hpp>

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace pool::protocol::rooms {

namespace {

// Extension types of the non-msgpack value kinds; floats are IEEE-754, little-endian.
constexpr std::int8_t kExtVector = 1;
// The number goes on the wire as the ext's type byte and selects the case in Reader::extValue, so
// both directions depend on it staying the same.
constexpr std::int8_t kExtRotation = 2;
constexpr std::int8_t kExtVectorArray = 3;
// Three 4-byte floats; a rotation has four, hence 16. Both sizes leave out the ext's type byte,
// which is why decodeBody adds 1 to its ext limit.
constexpr std::size_t kVectorBytes = 12;
constexpr std::size_t kRotationBytes = 16;
// Nesting of the deepest message: frame, room state, options, property map.
constexpr std::size_t kMaxDepth = 4;

// ---------------------------------------------------------------- writer

void putFloat(std::string& out, float value) {
    auto bits = std::bit_cast<std::uint32_t>(value);
    // Shifting puts the low byte first whatever the host's byte order: 1.0f has the bits
    // 0x3f800000 and becomes 00 00 80 3f.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

// msgpack's packer writes into anything with write(); a string saves the copy out of an sbuffer.
struct StringSink {
    // A reference, so the packed bytes land in the caller's string, right behind the header bytes
    // encodeFrame has already put there.
    std::string& out;
    void write(const char* data, std::size_t size) { out.append(data, size); }
};

// Packs the parts of a message by position, without field names. The order in options, player and
// room must therefore match the order in which the Reader methods of the same names take their
// fields; swapping two fields of the same type on one side would go unnoticed.
class Writer {
public:
    // The packer keeps a reference to the sink, so the sink and the string behind it must outlive
    // the writer.
    explicit Writer(StringSink& sink) : pk_(sink) {}

    void header(const Message& message, std::uint32_t fields) {
        // The type number takes slot 0, hence the extra one: a RaiseEvent has 2 fields and becomes
        // an array of 3. The packer does not check that the promised elements follow, so a count
        // that differs from what the caller then writes makes a body decodeBody refuses.
        pk_.pack_array(fields + 1);
        pk_.pack_uint8(messageType(message));
    }
    void str(const std::string& s) {
        pk_.pack_str(static_cast<std::uint32_t>(s.size()));
        pk_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
    }
    void i32(std::int32_t v) { pk_.pack_int32(v); }
    void u32(std::uint32_t v) { pk_.pack_uint32(v); }
    void u8(std::uint8_t v) { pk_.pack_uint8(v); }
    void boolean(bool v) { v ? pk_.pack_true() : pk_.pack_false(); }

    void value(const Value& v) {
        // Overload resolution picks the valueOf of the held kind. bool converts to int32
        // implicitly, so without its own overload a bool would be sent as an integer and come back
        // as another kind.
        std::visit([this](const auto& x) { valueOf(x); }, v);
    }
    void properties(const Properties& props) {
        pk_.pack_map(static_cast<std::uint32_t>(props.size()));
        for (const auto& [key, v] : props) {
            str(key);
            value(v);
        }
    }
    void stringMap(const std::map<std::string, std::string>& map) {
        pk_.pack_map(static_cast<std::uint32_t>(map.size()));
        for (const auto& [key, v] : map) {
            str(key);
            str(v);
        }
    }
    void strings(const std::vector<std::string>& list) {
        pk_.pack_array(static_cast<std::uint32_t>(list.size()));
        for (const auto& s : list) str(s);
    }
    void options(const RoomOptions& o) {
        pk_.pack_array(5);
        i32(o.maxPlayers);
        boolean(o.visible);
        boolean(o.open);
        properties(o.properties);
        strings(o.lobbyKeys);
    }
    void player(const PlayerInfo& p) {
        pk_.pack_array(2);
        i32(p.actor);
        str(p.name);
    }
    void room(const RoomState& r) {
        pk_.pack_array(5);
        str(r.name);
        options(r.options);
        // Unlike the arrays of fixed size around it, this one has as many elements as there are
        // players, so it is read back with list() and not with array().
        pk_.pack_array(static_cast<std::uint32_t>(r.players.size()));
        for (const auto& p : r.players) player(p);
        i32(r.localActor);
        i32(r.masterActor);
    }

private:
    void valueOf(std::monostate) { pk_.pack_nil(); }
    void valueOf(std::int32_t v) { i32(v); }
    void valueOf(bool v) { boolean(v); }
    void valueOf(const std::string& v) { str(v); }
    void valueOf(const Vec3& v) { ext(kExtVector, floats({v.x, v.y, v.z})); }
    void valueOf(const Quat& q) { ext(kExtRotation, floats({q.x, q.y, q.z, q.w})); }
    void valueOf(const std::vector<Vec3>& list) {
        std::string bytes;
        // No element count is written; the reader divides the payload size by 12. Three vectors
        // make 36 bytes, and an empty list is an ext of size 0, which reads back as an empty list.
        bytes.reserve(list.size() * kVectorBytes);
        for (const auto& v : list) {
            putFloat(bytes, v.x);
            putFloat(bytes, v.y);
            putFloat(bytes, v.z);
        }
        ext(kExtVectorArray, bytes);
    }
    static std::string floats(std::initializer_list<float> values) {
        std::string bytes;
        for (float f : values) putFloat(bytes, f);
        return bytes;
    }
    void ext(std::int8_t type, const std::string& bytes) {
        // The size given here is that of the payload alone; pack_ext writes the type byte itself.
        pk_.pack_ext(bytes.size(), type);
        pk_.pack_ext_body(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    msgpack::packer<StringSink> pk_;
};

// One overload per message: its field count, then its fields. Messages without fields (JoinLobby,
// LeaveRoom, LobbyJoined, RoomLeft, MatchLoaded) take the generic one.
template <typename T>
void fields(Writer& w, const Message& m, const T&) {
    // Overload resolution comes here when no plain overload and no constrained template fits, as
    // for HoldSeats. A new message that has fields needs its own overload, or it would compile and
    // be sent as its bare type number.
    w.header(m, 0);
}
void fields(Writer& w, const Message& m, const Hello& msg) {
    w.header(m, 5);
    w.str(msg.applicationId);
    w.str(msg.gameVersion);
    w.str(msg.region);
    w.str(msg.userId);
    w.stringMap(msg.authParameters);
}
void fields(Writer& w, const Message& m, const JoinRandomRoom& msg) {
    w.header(m, 1);
    w.properties(msg.expected);
}
void fields(Writer& w, const Message& m, const JoinRandomOrCreateRoom& msg) {
    w.header(m, 2);
    w.properties(msg.expected);
    w.options(msg.options);
}
// The constraint makes this template a better match than the generic one for the listed types. The
// types can share a body because their members have the same names.
template <typename T>
    requires std::is_same_v<T, CreateRoom> || std::is_same_v<T, JoinOrCreateRoom>
void fields(Writer& w, const Message& m, const T& msg) {
    w.header(m, 2);
    w.str(msg.name);
    w.options(msg.options);
}
template <typename T>
    requires std::is_same_v<T, JoinRoom> || std::is_same_v<T, RoomCreated>
void fields(Writer& w, const Message& m, const T& msg) {
    w.header(m, 1);
    w.str(msg.name);
}
void fields(Writer& w, const Message& m, const SetRoomProperties& msg) {
    w.header(m, 1);
    w.properties(msg.changes);
}
void fields(Writer& w, const Message& m, const RaiseEvent& msg) {
    w.header(m, 2);
    w.u8(msg.code);
    w.value(msg.content);
}
template <typename T>
    requires std::is_same_v<T, Ping> || std::is_same_v<T, Pong>
void fields(Writer& w, const Message& m, const T& msg) {
    w.header(m, 1);
    w.u32(msg.token);
}
void fields(Writer& w, const Message& m, const Welcome& msg) {
    w.header(m, 1);
    w.str(msg.userId);
}
void fields(Writer& w, const Message& m, const RoomJoined& msg) {
    w.header(m, 1);
    w.room(msg.room);
}
void fields(Writer& w, const Message& m, const OperationFailed& msg) {
    w.header(m, 3);
    w.u8(static_cast<std::uint8_t>(msg.operation));
    w.i32(msg.code);
    w.str(msg.message);
}
template <typename T>
    requires std::is_same_v<T, PlayerEntered> || std::is_same_v<T, PlayerLeft> || std::is_same_v<T, PlayerHeld> ||
             std::is_same_v<T, PlayerBack>
void fields(Writer& w, const Message& m, const T& msg) {
    // The player's two members are written as fields of the message itself, not as the nested
    // array that Writer::player makes, so the reader expects 2 fields here and not 1.
    w.header(m, 2);
    w.i32(msg.player.actor);
    w.str(msg.player.name);
}
void fields(Writer& w, const Message& m, const RoomPropertiesChanged& msg) {
    w.header(m, 2);
    w.i32(msg.byActor);
    w.properties(msg.changes);
}
void fields(Writer& w, const Message& m, const EventReceived& msg) {
    w.header(m, 3);
    w.i32(msg.sender);
    w.u8(msg.code);
    w.value(msg.content);
}
void fields(Writer& w, const Message& m, const ResumeSeat& msg) {
    w.header(m, 3);
    w.str(msg.room);
    w.str(msg.token);
    w.u32(msg.received);
}
template <typename T>
    requires std::is_same_v<T, Ack> || std::is_same_v<T, Acked> || std::is_same_v<T, SeatsHeld>
void fields(Writer& w, const Message& m, const T& msg) {
    w.header(m, 1);
    // The choice must be made at compile time: the three structs name their one field differently,
    // and a plain if would not compile for any of them.
    if constexpr (std::is_same_v<T, Ack>) w.u32(msg.received);
    else if constexpr (std::is_same_v<T, Acked>) w.u32(msg.handled);
    else w.u32(msg.graceMs);
}
void fields(Writer& w, const Message& m, const SeatGranted& msg) {
    w.header(m, 1);
    w.str(msg.token);
}
void fields(Writer& w, const Message& m, const SeatResumed& msg) {
    w.header(m, 2);
    w.room(msg.room);
    w.u32(msg.handled);
}
void fields(Writer& w, const Message& m, const ResumeRefused& msg) {
    w.header(m, 2);
    w.i32(msg.code);
    w.str(msg.message);
}
void fields(Writer& w, const Message& m, const MatchStarted& msg) {
    w.header(m, 1);
    w.i32(msg.match);
}
void fields(Writer& w, const Message& m, const ReportResult& msg) {
    w.header(m, 2);
    w.i32(msg.match);
    w.str(msg.winner);
}
void fields(Writer& w, const Message& m, const MatchRefused& msg) {
    w.header(m, 2);
    w.i32(msg.match);
    w.str(msg.reason);
}
void fields(Writer& w, const Message& m, const MatchSettled& msg) {
    w.header(m, 3);
    w.i32(msg.match);
    w.str(msg.matchId);
    w.str(msg.winner);
}
void fields(Writer& w, const Message& m, const Closing& msg) {
    w.header(m, 2);
    w.i32(msg.code);
    w.str(msg.reason);
}

void writeFields(Writer& w, const Message& m) {
    // The visit finds the overload for the held type, while the variant itself is passed along
    // because header() needs it to look up the type number.
    std::visit([&](const auto& msg) { fields(w, m, msg); }, m);
}

// ---------------------------------------------------------------- reader

struct BadFrame : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Kept apart from BadFrame so that decodeBody can set overLimit. Being derived from it, it has to
// be caught first.
struct OverLimit : BadFrame {
    using BadFrame::BadFrame;
};

float getFloat(const char* p) {
    std::uint32_t bits = 0;
    // The step through unsigned char matters where char is signed: the byte 0x80 would otherwise
    // widen to 0xffffff80 and set the higher bits as well. Reading byte by byte also works at any
    // alignment, which payloads inside a frame need.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return std::bit_cast<float>(bits);
}

// Turns unpacked msgpack objects into message parts and throws BadFrame or OverLimit at the first
// part that does not fit. The `what` arguments only name the part in the error text. It keeps a
// reference to the limits, which must outlive it.
class Reader {
public:
    explicit Reader(const WireLimits& limits) : limits_(limits) {}

    std::string str(const msgpack::object& o, const char* what) const {
        if (o.type != msgpack::type::STR) fail(what, "is not a string");
        // A string of exactly the limit passes. The size is checked before the copy below, which
        // frees the result from the memory of the unpacked frame.
        if (o.via.str.size > limits_.maxStringBytes) overLimit(what, "is longer than the string limit");
        return std::string(o.via.str.ptr, o.via.str.size);
    }
    std::int64_t integer(const msgpack::object& o, std::int64_t min, std::int64_t max, const char* what) const {
        std::int64_t v = 0;
        if (o.type == msgpack::type::POSITIVE_INTEGER) {
            // Compared while still unsigned: 18446744073709551615 would turn into -1 in the cast
            // below and pass as a valid i32. The cast of max relies on callers passing one that is
            // not negative, as the three below do.
            if (o.via.u64 > static_cast<std::uint64_t>(max)) fail(what, "is out of range");
            v = static_cast<std::int64_t>(o.via.u64);
        } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
            v = o.via.i64;
        } else {
            fail(what, "is not an integer");
        }
        // Catches what the branches let through, such as -1 for a u32, whose minimum is 0, or a
        // negative number below the int32 range.
        if (v < min || v > max) fail(what, "is out of range");
        return v;
    }
    std::int32_t i32(const msgpack::object& o, const char* what) const {
        return static_cast<std::int32_t>(integer(o, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max(), what));
    }
    std::uint32_t u32(const msgpack::object& o, const char* what) const {
        return static_cast<std::uint32_t>(integer(o, 0, std::numeric_limits<std::uint32_t>::max(), what));
    }
    std::uint8_t u8(const msgpack::object& o, const char* what) const {
        return static_cast<std::uint8_t>(integer(o, 0, 255, what));
    }
    bool boolean(const msgpack::object& o, const char* what) const {
        if (o.type != msgpack::type::BOOLEAN) fail(what, "is not a bool");
        return o.via.boolean;
    }
    const msgpack::object* array(const msgpack::object& o, std::size_t size, const char* what) const {
        if (o.type != msgpack::type::ARRAY) fail(what, "is not an array");
        // The exact match is what lets callers index the returned pointer up to size - 1 without
        // further checks.
        if (o.via.array.size != size) fail(what, "has the wrong number of fields");
        return o.via.array.ptr;
    }
    const msgpack::object_array& list(const msgpack::object& o, const char* what) const {
        if (o.type != msgpack::type::ARRAY) fail(what, "is not an array");
        // For arrays whose length the sender chooses. Too many elements count as a broken limit,
        // whereas a wrong length in array() counts as a broken format.
        if (o.via.array.size > limits_.maxArrayLength) overLimit(what, "is longer than the array limit");
        return o.via.array;
    }
    const msgpack::object_map& map(const msgpack::object& o, const char* what) const {
        if (o.type != msgpack::type::MAP) fail(what, "is not a map");
        if (o.via.map.size > limits_.maxProperties) overLimit(what, "has more entries than the limit");
        return o.via.map;
    }

    Value value(const msgpack::object& o) const {
        switch (o.type) {
            case msgpack::type::NIL: return std::monostate{};
            case msgpack::type::BOOLEAN: return o.via.boolean;
            case msgpack::type::POSITIVE_INTEGER:
            // msgpack integers reach 64 bits but a Value holds an int32, so 3000000000 is refused
            // here instead of being cut down.
            case msgpack::type::NEGATIVE_INTEGER: return i32(o, "int value");
            case msgpack::type::STR: return str(o, "string value");
            case msgpack::type::EXT: return extValue(o.via.ext);
            // Floats, binary data, arrays and maps end here. As values cannot contain arrays or
            // maps, a property map is the deepest level a message reaches.
            default: fail("value", "is of no known kind");
        }
    }
    Properties properties(const msgpack::object& o, const char* what) const {
        const auto& m = map(o, what);
        Properties props;
        for (std::uint32_t i = 0; i < m.size; ++i) {
            std::string key = str(m.ptr[i].key, "property key");
            // Property keys must not be empty; stringMap below has no such rule for its keys.
            if (key.empty()) fail("property key", "is empty");
            // emplace reports false when the key is already there. The whole frame is then
            // refused, so the order of two equal keys can never decide which value counts.
            if (!props.emplace(std::move(key), value(m.ptr[i].val)).second) fail(what, "repeats a key");
        }
        return props;
    }
    std::map<std::string, std::string> stringMap(const msgpack::object& o, const char* what) const {
        const auto& m = map(o, what);
        std::map<std::string, std::string> out;
        for (std::uint32_t i = 0; i < m.size; ++i) {
            if (!out.emplace(str(m.ptr[i].key, "parameter key"), str(m.ptr[i].val, "parameter")).second)
                fail(what, "repeats a key");
        }
        return out;
    }
    std::vector<std::string> strings(const msgpack::object& o, const char* what) const {
        const auto& a = list(o, what);
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < a.size; ++i) out.push_back(str(a.ptr[i], what));
        return out;
    }
    RoomOptions options(const msgpack::object& o) const {
        // The pointer gives access to exactly five fields. The braces below evaluate them from
        // left to right, so the error names the first bad one.
        const auto* f = array(o, 5, "room options");
        return RoomOptions{i32(f[0], "max players"), boolean(f[1], "visible"), boolean(f[2], "open"),
                           properties(f[3], "room properties"), strings(f[4], "lobby keys")};
    }
    PlayerInfo player(const msgpack::object& o) const {
        const auto* f = array(o, 2, "player");
        return PlayerInfo{i32(f[0], "actor"), str(f[1], "player name")};
    }
    RoomState room(const msgpack::object& o) const {
        const auto* f = array(o, 5, "room");
        RoomState r;
        r.name = str(f[0], "room name");
        r.options = options(f[1]);
        const auto& players = list(f[2], "players");
        // The list keeps the order of the wire; neither the order nor repeated actor numbers are
        // checked here.
        for (std::uint32_t i = 0; i < players.size; ++i) r.players.push_back(player(players.ptr[i]));
        r.localActor = i32(f[3], "local actor");
        r.masterActor = i32(f[4], "master actor");
        return r;
    }

    [[noreturn]] static void fail(const char* what, const char* problem) {
        throw BadFrame(std::string(what) + " " + problem);
    }
    [[noreturn]] static void overLimit(const char* what, const char* problem) {
        throw OverLimit(std::string(what) + " " + problem);
    }

private:
    Value extValue(const msgpack::object_ext& e) const {
        // data() starts after the type byte and e.size does not count it, so both can be held
        // against the payload constants directly.
        const char* p = e.data();
        switch (e.type()) {
            case kExtVector:
                if (e.size != kVectorBytes) fail("vector", "does not have 12 bytes");
                return Vec3{getFloat(p), getFloat(p + 4), getFloat(p + 8)};
            case kExtRotation:
                if (e.size != kRotationBytes) fail("rotation", "does not have 16 bytes");
                return Quat{getFloat(p), getFloat(p + 4), getFloat(p + 8), getFloat(p + 12)};
            case kExtVectorArray: {
                // 36 bytes give 3 vectors; 40 leave a remainder of 4 and are refused, since the
                // last vector would be incomplete.
                if (e.size % kVectorBytes != 0) fail("vector array", "is not a whole number of vectors");
                // The count is checked before the list is allocated, so the sender's number does
                // not decide how much memory is taken beyond the limit.
                if (e.size / kVectorBytes > limits_.maxArrayLength) overLimit("vector array", "is longer than the array limit");
                std::vector<Vec3> list(e.size / kVectorBytes);
                for (std::size_t i = 0; i < list.size(); ++i, p += kVectorBytes)
                    list[i] = Vec3{getFloat(p), getFloat(p + 4), getFloat(p + 8)};
                return list;
            }
            default: fail("value", "has an unknown extension type");
        }
    }

    const WireLimits& limits_;
};

// The requests an OperationFailed may answer: every client request but Hello and Ping.
bool knownOperation(std::uint8_t op) { return (op >= 2 && op <= 11 && op != 10) || op == 12 || op == 13; }

Message readMessage(const Reader& r, const msgpack::object& root) {
    // An empty array has to be refused before the next two lines: it has no slot 0 for the type,
    // and its size minus 1 would wrap around to a huge field count.
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0) Reader::fail("frame", "is not a message array");
    const msgpack::object* f = root.via.array.ptr + 1;
    std::size_t fields = root.via.array.size - 1;
    // Must run before a case touches f, because f is indexed without a bounds check. The exact
    // count also means that a message with an additional field is refused, not read in part.
    auto expect = [&](std::size_t n) {
        if (fields != n) Reader::fail("message", "has the wrong number of fields");
    };
    std::uint8_t type = r.u8(root.via.array.ptr[0], "message type");
    // The numbers must agree with kTypes in RoomMessages.cpp, and the order and count of the
    // fields with the matching `fields` overload above. A new message needs an entry in all three
    // places.
    switch (type) {
        case 1: expect(5); return Hello{r.str(f[0], "application id"), r.str(f[1], "game version"), r.str(f[2], "region"),
                                        r.str(f[3], "user id"), r.stringMap(f[4], "authentication parameters")};
        case 2: expect(0); return JoinLobby{};
        case 3: expect(1); return JoinRandomRoom{r.properties(f[0], "expected properties")};
        case 4: expect(2); return CreateRoom{r.str(f[0], "room name"), r.options(f[1])};
        case 5: expect(2); return JoinOrCreateRoom{r.str(f[0], "room name"), r.options(f[1])};
        case 6: expect(1); return JoinRoom{r.str(f[0], "room name")};
        case 7: expect(0); return LeaveRoom{};
        case 8: expect(1); return SetRoomProperties{r.properties(f[0], "property changes")};
        case 9: expect(2); return RaiseEvent{r.u8(f[0], "event code"), r.value(f[1])};
        case 10: expect(1); return Ping{r.u32(f[0], "ping token")};
        case 11: expect(2); return JoinRandomOrCreateRoom{r.properties(f[0], "expected properties"), r.options(f[1])};
        case 64: expect(1); return Welcome{r.str(f[0], "user id")};
        case 65: expect(0); return LobbyJoined{};
        case 66: expect(1); return RoomCreated{r.str(f[0], "room name")};
        case 67: expect(1); return RoomJoined{r.room(f[0])};
        case 68: {
            expect(3);
            std::uint8_t op = r.u8(f[0], "operation");
            // Checked before the cast, so the enum only ever holds one of its named values: 2 to 9
            // and 11 to 13. A 10, the number of Ping, is refused.
            if (!knownOperation(op)) Reader::fail("operation", "is unknown");
            // The failure code stays a plain int32 and is not compared with FailureCode, so
            // whoever handles the message can meet a number the enum does not name. The same goes
            // for the codes of Closing and ResumeRefused.
            return OperationFailed{static_cast<Operation>(op), r.i32(f[1], "failure code"), r.str(f[2], "failure message")};
        }
        case 69: expect(0); return RoomLeft{};
        // The inner braces build the PlayerInfo from the two flat fields.
        case 70: expect(2); return PlayerEntered{{r.i32(f[0], "actor"), r.str(f[1], "player name")}};
        case 71: expect(2); return PlayerLeft{{r.i32(f[0], "actor"), r.str(f[1], "player name")}};
        case 72: expect(2); return RoomPropertiesChanged{r.i32(f[0], "actor"), r.properties(f[1], "property changes")};
        case 73: expect(3); return EventReceived{r.i32(f[0], "sender"), r.u8(f[1], "event code"), r.value(f[2])};
        case 74: expect(1); return Pong{r.u32(f[0], "pong token")};
        case 75: expect(2); return Closing{r.i32(f[0], "close code"), r.str(f[1], "close reason")};
        // Seats that outlive their connection.
        case 14: expect(0); return HoldSeats{};
        case 15: expect(3); return ResumeSeat{r.str(f[0], "room name"), r.str(f[1], "resume token"), r.u32(f[2], "received count")};
        case 16: expect(1); return Ack{r.u32(f[0], "received count")};
        case 80: expect(1); return SeatsHeld{r.u32(f[0], "grace")};
        case 81: expect(1); return SeatGranted{r.str(f[0], "resume token")};
        case 82: expect(2); return SeatResumed{r.room(f[0]), r.u32(f[1], "handled count")};
        case 83: expect(2); return ResumeRefused{r.i32(f[0], "refusal code"), r.str(f[1], "refusal message")};
        case 84: expect(1); return Acked{r.u32(f[0], "handled count")};
        case 85: expect(2); return PlayerHeld{{r.i32(f[0], "actor"), r.str(f[1], "player name")}};
        case 86: expect(2); return PlayerBack{{r.i32(f[0], "actor"), r.str(f[1], "player name")}};
        // The start of a match.
        case 12: expect(0); return MatchLoaded{};
        case 76: expect(1); return MatchStarted{r.i32(f[0], "match number")};
        // Stakes and results.
        case 13: expect(2); return ReportResult{r.i32(f[0], "match number"), r.str(f[1], "winner")};
        case 77: expect(2); return MatchRefused{r.i32(f[0], "match number"), r.str(f[1], "refusal reason")};
        case 78: expect(3); return MatchSettled{r.i32(f[0], "match number"), r.str(f[1], "match id"), r.str(f[2], "winner")};
        default: Reader::fail("message type", "is unknown");
    }
}

}  // namespace

// Applies no WireLimits; a sender that has to respect them checks its value with limitViolation
// first. As an example, Ping with token 7 packs to 92 0a 07, and the frame is 00 00 00 03 92 0a
// 07.
std::string encodeFrame(const Message& message) {
    std::string frame;
    frame.reserve(128);
    // Holds the place of the length, which is known only after packing. Filling it in afterwards
    // avoids building the body in a second string.
    frame.append(kFrameHeaderBytes, '\0');
    StringSink sink{frame};
    Writer writer(sink);
    writeFields(writer, message);
    // The prefix does not count itself, so it equals the size of the body that decodeBody is
    // given.
    std::size_t length = frame.size() - kFrameHeaderBytes;
    frame[0] = static_cast<char>((length >> 24) & 0xff);
    frame[1] = static_cast<char>((length >> 16) & 0xff);
    frame[2] = static_cast<char>((length >> 8) & 0xff);
    frame[3] = static_cast<char>(length & 0xff);
    return frame;
}

// Works in two stages: msgpack unpacks the body under coarse limits, then readMessage checks
// types, counts and the exact limits. Both stages report trouble by throwing, and the handlers
// below turn that into a result with an error text and the overLimit flag.
DecodeResult decodeBody(std::string_view body, const WireLimits& limits) {
    // Comes before any parsing, so an oversized body costs no unpacking.
    if (body.size() > limits.maxFrameBytes) return {std::nullopt, "frame is larger than the frame limit", true};
    // The unpacker applies one array limit to all arrays, including those that merely hold fields.
    // With a maxArrayLength of 3, the 6 elements of a Hello would be refused, hence the floor of
    // 16. Lists are still held to the real limit by Reader::list.
    std::size_t arrayLimit = std::max<std::size_t>(limits.maxArrayLength, 16);
    // In order: array, map, string, binary, ext and depth. Binary data is no kind of value here,
    // so its limit is 0. The ext size counts the type byte, hence the 1 added: a maxArrayLength of
    // 100 gives 1201.
    msgpack::unpack_limit unpackLimit(arrayLimit, limits.maxProperties, limits.maxStringBytes, 0,
                                      limits.maxArrayLength * kVectorBytes + 1, kMaxDepth);
    try {
        std::size_t offset = 0;
        msgpack::object_handle handle =
            msgpack::unpack(body.data(), body.size(), offset, nullptr, nullptr, unpackLimit);
        // unpack stops after the first whole object and leaves its end in offset. Without this
        // check, a JoinLobby followed by a stray byte, such as 91 02 00, would be accepted.
        if (offset != body.size()) return {std::nullopt, "frame has bytes after its message"};
        // The handle owns the unpacked objects and must live until readMessage has copied what it
        // needs out of them.
        return {readMessage(Reader(limits), handle.get()), {}};
    } catch (const OverLimit& e) {
        return {std::nullopt, e.what(), true};
    } catch (const BadFrame& e) {
        return {std::nullopt, e.what()};
    } catch (const msgpack::size_overflow& e) {
        // Thrown by the unpacker itself, before readMessage runs. Nesting deeper than kMaxDepth
        // arrives here too and so counts as over the limit.
        return {std::nullopt, std::string("frame breaks a size limit: ") + e.what(), true};
    } catch (const std::exception& e) {
        // Takes what is left, such as a body that is empty or ends in the middle of an object.
        return {std::nullopt, std::string("frame is not valid msgpack: ") + e.what()};
    }
}

// Applies the same bounds as Reader::str and Reader::extValue, so a value that passes is not
// refused for its own size by a decoder with equal limits. The size of the whole frame is not
// checked.
std::string limitViolation(const Value& value, const WireLimits& limits) {
    if (const auto* s = std::get_if<std::string>(&value); s && s->size() > limits.maxStringBytes)
        return "string payload of " + std::to_string(s->size()) + " bytes is over the limit";
    // Counts vectors, not bytes, and a list of exactly the limit passes. The other kinds have a
    // fixed size and need no check.
    if (const auto* a = std::get_if<std::vector<Vec3>>(&value); a && a->size() > limits.maxArrayLength)
        return "vector array of " + std::to_string(a->size()) + " vectors is over the limit";
    return {};
}

}  // namespace pool::protocol::rooms
