#pragma once
// What the chat hub asks of its transport: send frames and end sessions. The hub decides, the
// transport (ENet in ChatService) carries it out.

#include "protocol/chat/ChatCloseReason.h"
#include "protocol/chat/WireWriter.h"

#include <cstdint>
#include <span>

namespace pool::services::chat {

using SessionId = std::uint64_t;

class ChatOutbox {
public:
    virtual ~ChatOutbox() = default;
    /// Sends one frame, reliably and in order, to each of the sessions.
    virtual void send(std::span<const SessionId> to, const protocol::chat::Bytes& frame) = 0;
    /// Ends a session; with `flushFirst` its queued frames (a Close frame) go out before the
    /// disconnect. The session's later traffic never reaches the hub.
    virtual void close(SessionId session, protocol::chat::CloseReason reason, bool flushFirst) = 0;
};

}  // namespace pool::services::chat
