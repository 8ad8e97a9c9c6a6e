/*
 * Speaks raw ENet to the chat service on loopback, through a host with room for one peer. A caller
 * links first, then sends, then waits for frames or for the disconnect. No thread runs behind it,
 * so ENet makes progress only inside these calls. The waiting methods share linked_: link() raises
 * it, a disconnect event lowers it, and while it is down they return empty at once.
 */
#include "RawEnetPeer.h"

#include "ChatTestRig.h"
#include "protocol/chat/ChatCodec.h"

#include <enet/enet.h>

namespace pool::testing::chat {

namespace pc = protocol::chat;

RawEnetPeer::RawEnetPeer() {
    enet_initialize();
    host_ = enet_host_create(nullptr, 1, pc::kChannelCount, 0, 0);
}

RawEnetPeer::~RawEnetPeer() {
    if (host_) enet_host_destroy(host_);  // resets the peer silently
    // Comes last, because the host has to be destroyed while the library is still up.
    enet_deinitialize();
}

bool RawEnetPeer::link(std::uint16_t port) {
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, pc::kChannelCount, 0);
    ENetEvent event;
    auto until = std::chrono::steady_clock::now() + kDeadline;
    // Each service call waits at most 10 ms, so the deadline is checked often even when nothing
    // arrives.
    while (!linked_ && std::chrono::steady_clock::now() < until)
        if (enet_host_service(host_, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) linked_ = true;
    return linked_;
}

void RawEnetPeer::send(const pc::Bytes& bytes) {
    enet_peer_send(peer_, pc::kChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    // Sending only queues the packet; the flush puts it on the wire without waiting for the next
    // service call.
    enet_host_flush(host_);
}

void RawEnetPeer::sendHello(const std::string& userId, const std::string& token) {
    pc::Hello hello{pc::kProtocolVersion, kAppId, "1.0", pc::kAuthTypeCustom, userId, {{"Token", token}}};
    send(*pc::encode(pc::ClientFrame(hello)));
}

std::optional<pc::Bytes> RawEnetPeer::nextFrame() {
    ENetEvent event;
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (linked_ && std::chrono::steady_clock::now() < until) {
        if (enet_host_service(host_, &event, 10) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) linked_ = false;
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        // Copied out first, because destroying the packet frees its data.
        pc::Bytes bytes(event.packet->data, event.packet->data + event.packet->dataLength);
        enet_packet_destroy(event.packet);
        return bytes;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> RawEnetPeer::waitDisconnect() {
    ENetEvent event;
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (linked_ && std::chrono::steady_clock::now() < until) {
        if (enet_host_service(host_, &event, 10) <= 0) continue;
        // Frames that arrive before the disconnect are dropped, but a received packet belongs to
        // the caller and must be freed.
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            linked_ = false;
            peer_ = nullptr;
            return event.data;
        }
    }
    return std::nullopt;
}

}  // namespace pool::testing::chat
