#pragma once
// The values that travel through a room: event payloads and room properties. One value is one of
// the kinds the match exchanges (none, int, bool, text, vector, rotation, vector array).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pool::protocol::rooms {

/// A 3D vector of three 32-bit floats.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

/// A rotation quaternion of four 32-bit floats.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

/// One payload value; the variant index is its kind (see ValueKind).
using Value = std::variant<std::monostate, std::int32_t, bool, std::string, Vec3, Quat, std::vector<Vec3>>;

/// The kind of a Value, in the order of the variant.
enum class ValueKind : std::uint8_t { None, Int, Bool, String, Vector, Rotation, VectorArray };

/// Room properties by key.
using Properties = std::map<std::string, Value>;

/// The kind held by a value.
inline ValueKind kindOf(const Value& value) { return static_cast<ValueKind>(value.index()); }

/// A short name of a kind, for log lines and error messages.
std::string_view kindName(ValueKind kind);

}  // namespace pool::protocol::rooms
