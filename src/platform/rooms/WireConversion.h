#pragma once
// Between the game's types (engine vectors and rotations, room options) and the wire's.

#include "RoomTypes.h"
#include "protocol/rooms/RoomMessages.h"

namespace pool::rooms {

protocol::rooms::Value toWire(const EventContent& content);
EventContent fromWire(const protocol::rooms::Value& value);
protocol::rooms::Properties toWire(const RoomProperties& properties);
RoomProperties fromWire(const protocol::rooms::Properties& properties);
protocol::rooms::RoomOptions toWire(const RoomOptions& options);
/// The room as this client sees it when it joins.
Room fromWire(const protocol::rooms::RoomState& state);

}  // namespace pool::rooms
