#pragma once
// Size limits every peer enforces on what it receives. A frame over a limit is a protocol error.

#include <cstddef>

namespace pool::protocol::rooms {

struct WireLimits {
    std::size_t maxFrameBytes = 64 * 1024;  ///< body of one frame, without its length prefix
    std::size_t maxStringBytes = 1024;      ///< any text: names, keys, payload strings
    std::size_t maxArrayLength = 256;       ///< vectors in a vector array, players, lobby keys
    std::size_t maxProperties = 32;         ///< entries of one property or parameter map
};

}  // namespace pool::protocol::rooms
