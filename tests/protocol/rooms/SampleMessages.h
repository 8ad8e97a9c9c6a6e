#pragma once
// One or more samples of every message and every payload kind, for the codec tests and the fuzz seeds.

#include "protocol/rooms/RoomMessages.h"

#include <vector>

namespace pool::protocol::rooms::samples {

/// Every payload kind, with edge values.
std::vector<Value> everyValueKind();
/// Every message type at least once.
std::vector<Message> everyMessage();

}  // namespace pool::protocol::rooms::samples
