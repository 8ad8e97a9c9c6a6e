/*
 * Converts room data between the game's types and the wire's, in both directions. Event contents
 * and property values pass through std::visit with one visitor per direction, and the property
 * maps, room options and room state are built on top of those conversions. The two visitors mirror
 * each other, so a new kind of value needs an overload in both. No state is shared, so the
 * functions can be called in any order.
 */
#include "WireConversion.h"

#include <algorithm>

namespace pool::rooms {

namespace proto = protocol::rooms;

namespace {

// The int and bool overloads must both stay: either type converts implicitly to the other, so with
// one missing its values would change kind on the wire without a compile error.
struct ToWire {
    proto::Value operator()(std::monostate) const { return std::monostate{}; }
    proto::Value operator()(std::int32_t v) const { return v; }
    proto::Value operator()(bool v) const { return v; }
    proto::Value operator()(const std::string& v) const { return v; }
    proto::Value operator()(const engine::Vector3& v) const { return proto::Vec3{v.x, v.y, v.z}; }
    proto::Value operator()(const engine::Quaternion& q) const { return proto::Quat{q.x, q.y, q.z, q.w}; }
    proto::Value operator()(const std::vector<engine::Vector3>& list) const {
        std::vector<proto::Vec3> out;
        out.reserve(list.size());
        for (const auto& v : list) out.push_back({v.x, v.y, v.z});
        return out;
    }
};

struct FromWire {
    EventContent operator()(std::monostate) const { return std::monostate{}; }
    EventContent operator()(std::int32_t v) const { return v; }
    EventContent operator()(bool v) const { return v; }
    EventContent operator()(const std::string& v) const { return v; }
    EventContent operator()(const proto::Vec3& v) const { return engine::Vector3(v.x, v.y, v.z); }
    EventContent operator()(const proto::Quat& q) const { return engine::Quaternion(q.x, q.y, q.z, q.w); }
    EventContent operator()(const std::vector<proto::Vec3>& list) const {
        std::vector<engine::Vector3> out;
        out.reserve(list.size());
        for (const auto& v : list) out.emplace_back(v.x, v.y, v.z);
        return out;
    }
};

}  // namespace

proto::Value toWire(const EventContent& content) { return std::visit(ToWire{}, content); }

EventContent fromWire(const proto::Value& value) { return std::visit(FromWire{}, value); }

proto::Properties toWire(const RoomProperties& properties) {
    proto::Properties out;
    for (const auto& [key, value] : properties) out.emplace(key, toWire(value));
    return out;
}

RoomProperties fromWire(const proto::Properties& properties) {
    RoomProperties out;
    for (const auto& [key, value] : properties) out.emplace(key, fromWire(value));
    return out;
}

proto::RoomOptions toWire(const RoomOptions& options) {
    // Filled by position, so the order must follow the wire struct's members; swapping the two
    // neighbouring flags would still compile.
    return proto::RoomOptions{options.maxPlayers, options.isVisible, options.isOpen, toWire(options.customRoomProperties),
                              options.customRoomPropertiesForLobby};
}

Room fromWire(const proto::RoomState& state) {
    Room room{state.name, state.options.maxPlayers, state.options.visible, state.options.open,
              fromWire(state.options.properties), {}, state.masterActor};
    // The local player is found by comparing actor numbers, since the wire's player entries are
    // not marked.
    for (const auto& p : state.players) room.players.push_back({p.actor, p.name, p.actor == state.localActor});
    // Sorting makes the order independent of the message: actors 3, 1, 2 become 1, 2, 3.
    std::sort(room.players.begin(), room.players.end(),
              [](const Player& a, const Player& b) { return a.actorNumber < b.actorNumber; });
    return room;
}

}  // namespace pool::rooms
