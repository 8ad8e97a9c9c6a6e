#pragma once
// One or more samples of every message and every payload kind, for the codec tests and the fuzz seeds.

#include "protocol/rooms/RoomMessages.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace pool::protocol::rooms::samples {

/// Every payload kind, with edge values.
std::vector<Value> everyValueKind();
/// Every message type at least once.
std::vector<Message> everyMessage();

/// The body of a message's frame, without the length prefix.
std::string bodyOf(const Message& message);
/// Bytes written by hand, for bodies the codec would never make.
std::string raw(std::initializer_list<int> bytes);

}  // namespace pool::protocol::rooms::samples
