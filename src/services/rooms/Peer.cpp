/*
 * Wraps the codec, so that callers of makeFrame() need not include it.
 */
#include "Peer.h"

#include "protocol/rooms/RoomCodec.h"

namespace pool::services::rooms {

Frame makeFrame(const protocol::rooms::Message& message) {
    return protocol::rooms::encodeFrame(message);
}

}  // namespace pool::services::rooms
