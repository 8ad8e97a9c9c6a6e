/*
 * Maps each kind of value to fixed text.
 */
#include "RoomValue.h"

namespace pool::protocol::rooms {

std::string_view kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return "none";
        case ValueKind::Int: return "int";
        case ValueKind::Bool: return "bool";
        case ValueKind::String: return "string";
        case ValueKind::Vector: return "vector";
        case ValueKind::Rotation: return "rotation";
        case ValueKind::VectorArray: return "vector array";
    }
    // Reached by a number outside the enumerators, such as the 255 that kindOf gives for a
    // valueless variant.
    return "unknown";
}

}  // namespace pool::protocol::rooms
