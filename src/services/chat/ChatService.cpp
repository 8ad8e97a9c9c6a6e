/*
 * Runs the chat hub on one ENet host served by one thread, which polls the socket, turns each ENet
 * event into a hub call, and gives the hub send() and close() to answer with. A session number
 * joins the two sides: the peer's data field leads from an event to its session, and peers_ leads
 * from the hub's session back to the peer. Both links are set on connect and dropped together when
 * either side ends the session. A caller's stop() only raises a flag and joins; the service thread
 * says goodbye to the clients itself before the host and the hub are destroyed.
 */
#include "ChatService.h"

#include "protocol/chat/ChatFrames.h"
#include "services/auth/RealtimeToken.h"
#include "services/chat/ChatHub.h"
#include "services/chat/ChatOutbox.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace pool::services::chat {

namespace pc = protocol::chat;

namespace {

// The longest one poll waits for traffic, and so also about how long an idle loop takes to notice
// stopping_.
constexpr enet_uint32 kPollMilliseconds = 5;
constexpr auto kHousekeepingInterval = std::chrono::milliseconds(100);
// How long stop() lets the Close frames and disconnects reach the clients.
constexpr auto kShutdownGrace = std::chrono::milliseconds(250);
// ENet's cap on the received data it holds for one peer until the application takes it.
constexpr std::size_t kMaxWaitingBytesPerPeer = 1024 * 1024;

// The number is stored in the pointer itself, which is never dereferenced. A null pointer reads as
// 0, the value that means "no session".
SessionId sessionOf(const ENetPeer* peer) {
    return reinterpret_cast<std::uintptr_t>(peer->data);
}

// True while some peer has not finished disconnecting (ENet's connectedPeers drops as soon as a
// disconnect is queued, before it is sent).
bool anyPeerLinked(const ENetHost& host) {
    // Unused slots are in the disconnected state too, so walking the whole peer array is enough.
    for (std::size_t i = 0; i < host.peerCount; ++i)
        if (host.peers[i].state != ENET_PEER_STATE_DISCONNECTED) return true;
    return false;
}

}  // namespace

// The ENet side: one host, one thread; sessions map to peers through the peer's data field,
// which is cleared when the hub closes a session so that its late traffic is dropped.
class ChatService::Impl final : public ChatOutbox {
  public:
    explicit Impl(ChatServiceConfig config)
        : config_(std::move(config)),
          clock_(config_.clock ? config_.clock : &systemClock_),
          tokens_(config_.secret, config_.tokenGenerations) {
        // A throw here means the destructor does not run, so enet_deinitialize() is called only
        // after an initialisation that succeeded.
        if (enet_initialize() != 0) throw std::runtime_error("chat service: ENet failed to initialise");
    }
    ~Impl() override {
        // The host has to be destroyed while ENet is still initialised.
        stop();
        enet_deinitialize();
    }

    void start();
    void stop();
    std::uint16_t port() const { return port_; }
    bool running() const { return host_ != nullptr; }

    void send(std::span<const SessionId> to, const pc::Bytes& frame) override;
    void close(SessionId session, pc::CloseReason reason, bool flushFirst) override;

  private:
    void bind();
    void run();
    void handle(const ENetEvent& event);
    void onConnect(ENetPeer* peer);
    void onReceive(ENetPeer* peer, ENetPacket* packet);
    void onDisconnect(ENetPeer* peer);
    void housekeeping();
    void drainForShutdown();

    ChatServiceConfig config_;
    SystemServiceClock systemClock_;
    const ServiceClock* clock_;
    RealtimeToken tokens_;
    std::unique_ptr<ChatHub> hub_;
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Starts at 1 because 0 in a peer's data field stands for no session.
    SessionId nextSession_ = 1;
    // The sessions still open on both sides. An id missing here makes send() skip it and close()
    // do nothing.
    std::unordered_map<SessionId, ENetPeer*> peers_;
    ChatHub::Clock::time_point lastHousekeeping_;
};

void ChatService::Impl::start() {
    if (host_) throw std::runtime_error("chat service: already running");
    // Binding on the caller's thread lets a bad address or a taken port throw out of start()
    // before any thread exists.
    bind();
    // Each start gets a new hub, so no session survives a restart. It must exist before the
    // thread, which calls it without a check.
    hub_ = std::make_unique<ChatHub>(config_.limits, config_.appId, tokens_, *this);
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    spdlog::debug("chat: listening on {}:{} (UDP)", config_.bindAddress, port_);
}

void ChatService::Impl::bind() {
    ENetAddress address{};
    if (enet_address_set_host(&address, config_.bindAddress.c_str()) != 0)
        throw std::runtime_error("chat service: cannot resolve bind address " + config_.bindAddress);
    address.port = config_.port;
    // ENet refuses to create a host with more peers than its protocol can number, so a setting of
    // 5000 becomes 4095 instead of failing.
    std::size_t peers = std::min<std::size_t>(config_.limits.maxConnections, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    host_ = enet_host_create(&address, peers, pc::kChannelCount, 0, 0);
    if (!host_)
        throw std::runtime_error("chat service: cannot bind UDP " + config_.bindAddress + ":" +
                                 std::to_string(config_.port));
    host_->maximumPacketSize = pc::kMaxPacketBytes;
    host_->maximumWaitingData = kMaxWaitingBytesPerPeer;
    // Read back from the host, because with a configured port of 0 the system has just chosen one.
    port_ = host_->address.port;
}

void ChatService::Impl::stop() {
    // host_ doubles as the running flag: null means not started or already stopped, so a second
    // call returns here.
    if (!host_) return;
    stopping_ = true;
    // The thread still uses the host, the hub and peers_ while it drains, so nothing below may
    // move above the join.
    if (thread_.joinable()) thread_.join();
    enet_host_destroy(host_);
    host_ = nullptr;
    port_ = 0;
    hub_.reset();
    peers_.clear();
    spdlog::info("chat: stopped");
}

void ChatService::Impl::run() {
    lastHousekeeping_ = ChatHub::Clock::now();
    // A socket that stays broken fails on every pass; this keeps it to one log line per run.
    bool reportedError = false;
    while (!stopping_) {
        ENetEvent event;
        int result = enet_host_service(host_, &event, kPollMilliseconds);
        if (result > 0) {
            // The poll hands out one event; the loop after it empties what ENet has already queued
            // without waiting on the socket again.
            handle(event);
            while (enet_host_check_events(host_, &event) > 0) handle(event);
        } else if (result < 0 && !reportedError) {
            spdlog::error("chat: the UDP socket failed; still serving");
            reportedError = true;
        }
        // Sends what the hub queued during these events now, not at the next poll.
        enet_host_flush(host_);
        housekeeping();
    }
    drainForShutdown();
}

void ChatService::Impl::handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            return onConnect(event.peer);
        case ENET_EVENT_TYPE_RECEIVE:
            return onReceive(event.peer, event.packet);
        case ENET_EVENT_TYPE_DISCONNECT:
            return onDisconnect(event.peer);
        case ENET_EVENT_TYPE_NONE:
            return;
    }
}

void ChatService::Impl::onConnect(ENetPeer* peer) {
    SessionId id = nextSession_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    // Both links are in place before the hub hears of the session, so a send() or close() made
    // from within open() finds the peer.
    peers_[id] = peer;
    hub_->open(id, peer->address.host, ChatHub::Clock::now());
}

void ChatService::Impl::onReceive(ENetPeer* peer, ENetPacket* packet) {
    // Id 0 means the hub has closed this session; the packet is dropped, but it still belongs to
    // the receiver of the event and is freed below.
    if (SessionId id = sessionOf(peer); id != 0)
        hub_->receive(id, {packet->data, packet->dataLength}, ChatHub::Clock::now(), clock_->nowSeconds());
    enet_packet_destroy(packet);
}

void ChatService::Impl::onDisconnect(ENetPeer* peer) {
    SessionId id = sessionOf(peer);
    if (id == 0) return;  // a session the hub closed itself
    peer->data = nullptr;
    // The id leaves the map before the hub is told, so frames the hub addresses to it from
    // closed() are skipped.
    peers_.erase(id);
    hub_->closed(id);
}

void ChatService::Impl::housekeeping() {
    auto now = ChatHub::Clock::now();
    // The loop comes by every few milliseconds but the hub is asked only every 100 ms, so a missed
    // hello is noticed up to about that much late.
    if (now - lastHousekeeping_ < kHousekeepingInterval) return;
    lastHousekeeping_ = now;
    hub_->expireHellos(now);
}

void ChatService::Impl::send(std::span<const SessionId> to, const pc::Bytes& frame) {
    // One packet, holding its own copy of the frame, is shared by all receivers; each peer that
    // queues it raises its reference count. With an empty list or only unknown ids the count stays
    // 0 and the packet is freed at the end.
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return spdlog::error("chat: out of memory for a {}-byte frame", frame.size());
    for (SessionId id : to) {
        auto peer = peers_.find(id);
        if (peer != peers_.end() && enet_peer_send(peer->second, pc::kChannel, packet) != 0)
            spdlog::warn("chat: could not queue a frame for session {}", id);
    }
    // ENet frees a packet once every peer has sent it; one no peer took is ours to free.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void ChatService::Impl::close(SessionId session, pc::CloseReason reason, bool flushFirst) {
    auto peer = peers_.find(session);
    if (peer == peers_.end()) return;
    // A delayed disconnect still produces events for this peer; with the field cleared,
    // onReceive() drops them and onDisconnect() does not report the session to the hub again.
    peer->second->data = nullptr;
    auto code = static_cast<enet_uint32>(reason);
    if (flushFirst)
        enet_peer_disconnect_later(peer->second, code);
    else
        enet_peer_disconnect_now(peer->second, code);
    peers_.erase(peer);
}

void ChatService::Impl::drainForShutdown() {
    // Comes before the loop over peers_ because the hub may still call send() and close(), which
    // look sessions up there.
    hub_->shutdown();
    // Send the Close frames first: a disconnect drops what is still queued for its peer.
    enet_host_flush(host_);
    for (auto& [id, peer] : peers_) {
        peer->data = nullptr;
        enet_peer_disconnect(peer, static_cast<enet_uint32>(pc::CloseReason::ServerShutdown));
    }
    peers_.clear();
    enet_host_flush(host_);
    auto deadline = ChatHub::Clock::now() + kShutdownGrace;
    ENetEvent event;
    // Ends as soon as the last peer has finished disconnecting, or after the grace period if a
    // client no longer answers. Frames that still arrive are freed and never reach the hub.
    while (ChatHub::Clock::now() < deadline && anyPeerLinked(*host_)) {
        if (enet_host_service(host_, &event, kPollMilliseconds) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
}

ChatService::ChatService(ChatServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
// Defined here because the unique_ptr can only delete Impl where its full type is known; Impl's
// destructor stops a running service.
ChatService::~ChatService() = default;
void ChatService::start() {
    impl_->start();
}
std::uint16_t ChatService::port() const {
    return impl_->port();
}
void ChatService::stop() {
    impl_->stop();
}
bool ChatService::running() const {
    return impl_->running();
}

}  // namespace pool::services::chat
