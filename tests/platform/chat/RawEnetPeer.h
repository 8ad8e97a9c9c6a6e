#pragma once
// A bare ENet connection to the chat service, for what a real client never sends: broken frames,
// frames out of order, a link that vanishes without a word.

#include "protocol/chat/WireWriter.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace pool::testing::chat {

class RawEnetPeer {
public:
    RawEnetPeer();
    /// Drops the link without telling the service, as a lost network does.
    ~RawEnetPeer();

    /// Links to the service on loopback; false when it did not answer in time.
    bool link(std::uint16_t port);
    /// Sends one packet on the chat channel.
    void send(const protocol::chat::Bytes& bytes);
    /// Sends a hello for `userId` with `token`.
    void sendHello(const std::string& userId, const std::string& token);
    /// Services until a frame arrives; empty when the link ended or the deadline passed.
    std::optional<protocol::chat::Bytes> nextFrame();
    /// Services until the service disconnects; its disconnect code, empty at the deadline.
    std::optional<std::uint32_t> waitDisconnect();

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool linked_ = false;
};

}  // namespace pool::testing::chat
