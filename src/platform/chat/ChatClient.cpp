/*
 * Runs a chat session over one ENet connection, moved forward by the caller's regular service()
 * calls. connect() opens the link and keeps an encoded hello; once ENet reports the link, the
 * hello is sent, and the service's welcome makes the state Connected, from which point frames may
 * be sent. Listener calls are made only from inside service(), so state changes made by connect()
 * and disconnect() are reported on its next run. A listener may destroy the client during a call,
 * so the internal steps return false when that happened and their callers must then leave without
 * touching a member.
 */
#include "ChatClient.h"

#include "platform/engine/core/Log.h"
#include "protocol/chat/ChatCodec.h"

#include <enet/enet.h>

#include <algorithm>
#include <optional>

namespace pool::platform::chat {

namespace pc = protocol::chat;

namespace {

// One ENet host with its one peer: the UDP link to the service.
struct Link {
    // The host holds the memory of its peers, so the peer must be used before the host is
    // destroyed, as the destructor does.
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;

    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() {
        if (peer) enet_peer_disconnect_now(peer, 0);  // a courtesy; nothing waits for it
        if (host) enet_host_destroy(host);
    }
};

// Resolves the server, opens a client socket and starts the handshake without waiting for it.
// Returns null when a step fails; the Link then frees whatever was already made.
std::unique_ptr<Link> openLink(const ChatClientSettings& settings) {
    ENetAddress address{};
    if (enet_address_set_host(&address, settings.serverHost.c_str()) != 0) {
        log::warn("chat: cannot resolve the chat server {}", settings.serverHost);
        return nullptr;
    }
    address.port = settings.serverPort;
    auto link = std::make_unique<Link>();
    // No address means a client host that accepts no incoming connections; 1 is its single peer,
    // and the zeros leave bandwidth unlimited.
    link->host = enet_host_create(nullptr, 1, pc::kChannelCount, 0, 0);
    if (!link->host) {
        log::warn("chat: cannot open a UDP socket");
        return nullptr;
    }
    link->host->maximumPacketSize = pc::kMaxPacketBytes;
    link->peer = enet_host_connect(link->host, &address, pc::kChannelCount, 0);
    if (!link->peer) {
        log::warn("chat: cannot start a connection to {}:{}", settings.serverHost, settings.serverPort);
        return nullptr;
    }
    // At least 1, because ENet takes 0 as a request for its own default. Clamping before the cast
    // also keeps a negative setting from wrapping to a huge one: -5 becomes 1.
    auto timeout = static_cast<enet_uint32>(std::max<std::int64_t>(1, settings.timeout.count()));
    // Equal minimum and maximum make the peer give up after this many milliseconds without an
    // acknowledgement; the first 0 keeps ENet's default limit.
    enet_peer_timeout(link->peer, 0, timeout, timeout);
    // Sends the connection request now instead of at the first service() call.
    enet_host_flush(link->host);
    return link;
}

// Queues a copy of the bytes for reliable, ordered delivery. True means queued, not delivered.
bool sendBytes(Link& link, const pc::Bytes& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return false;
    // ENet owns the packet once the send succeeds; after a failure it is still ours to destroy.
    if (enet_peer_send(link.peer, pc::kChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// An empty list passes, as all_of is true when there is nothing to test.
bool allValidUserIds(const std::vector<std::string>& ids) {
    return std::all_of(ids.begin(), ids.end(), [](const std::string& id) { return pc::isValidUserId(id); });
}

}  // namespace

// Holds the connection's state machine: Disconnected, ConnectingToServer, Authenticating,
// Connected, with Disconnecting when the client leaves. finish() is the one way back to
// Disconnected.
class ChatClient::Impl {
public:
    Impl(ChatListener& listener, ChatClientSettings settings)
        : listener_(listener), settings_(std::move(settings)) {
        if (enet_initialize() != 0) log::error("chat: ENet failed to initialise");
    }
    ~Impl() {
        *alive_ = false;
        // The link must go before ENet is shut down; left to the member's own destruction, it
        // would be closed after enet_deinitialize().
        link_.reset();
        enet_deinitialize();
    }

    bool connect(std::string_view appId, std::string_view appVersion, ChatAuthValues auth);
    void service();
    void disconnect();
    bool send(const pc::ClientFrame& frame, const char* what);

    ChatState state_ = ChatState::Disconnected;
    std::string userId_;

private:
    /// Each of these returns false when a listener call destroyed the client.
    bool handle(const ENetEvent& event);
    bool onLinked();
    bool onFrame(const pc::Bytes& bytes);
    bool onServerFrame(pc::ServerFrame&& frame);
    bool finish(const ChatDisconnect& why);
    bool dropForProtocolError(const std::string& what);
    bool reportState();
    ChatDisconnect disconnectReason(enet_uint32 data) const;

    template <typename Call>
    bool call(Call&& listenerCall) {
        // The local copy keeps the flag in existence even if the listener destroys the client, so
        // it can still be read when alive_ itself is gone.
        auto alive = alive_;
        listenerCall();
        return *alive;
    }

    ChatListener& listener_;
    ChatClientSettings settings_;
    std::unique_ptr<Link> link_;
    // The last state told to the listener; reportState() compares it with state_ so that the same
    // state is not reported twice in a row.
    ChatState reportedState_ = ChatState::Disconnected;
    pc::Bytes hello_;                     // carries the token: never logged
    std::optional<pc::Close> close_;      // the service's reason, once it gave one
    std::optional<ChatDisconnect> pending_;  // an end that happened outside service()
    bool leaving_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// True means only that the attempt has started; success or failure comes later through the
// listener. Any refusal leaves the state Disconnected or the existing connection as it was.
bool ChatClient::Impl::connect(std::string_view appId, std::string_view appVersion, ChatAuthValues auth) {
    if (state_ != ChatState::Disconnected || pending_) {
        log::warn("chat: connect refused: a connection is already open");
        return false;
    }
    if (!pc::isValidUserId(auth.userId)) {
        log::warn("chat: connect refused: the user id is not a player id");
        return false;
    }
    // Encoded before the link is opened, so values too long for the frame are refused without
    // using a socket.
    auto hello = pc::encode(pc::ClientFrame(pc::Hello{pc::kProtocolVersion, std::string(appId),
                                                      std::string(appVersion), pc::kAuthTypeCustom, auth.userId,
                                                      std::move(auth.parameters)}));
    if (!hello) {
        log::warn("chat: connect refused: the authentication values are too long");
        return false;
    }
    link_ = openLink(settings_);
    if (!link_) return false;
    // Kept until the link is up; onLinked() sends it.
    hello_ = std::move(*hello);
    state_ = ChatState::ConnectingToServer;
    log::info("chat: connecting to {}:{} as {}", settings_.serverHost, settings_.serverPort, auth.userId);
    return true;
}

// Reports waiting changes first, then takes every event ENet has ready without blocking. It must
// be called regularly, since ENet sends, resends and notices timeouts only while serviced.
void ChatClient::Impl::service() {
    if (!reportState()) return;
    if (pending_) {
        // Moved to a local first, because finish() hands it to the listener, which may destroy the
        // client and pending_ with it.
        ChatDisconnect why = std::move(*pending_);
        pending_.reset();
        if (!finish(why)) return;
    }
    if (!link_) return;
    ENetEvent event;
    int result = enet_host_service(link_->host, &event, 0);
    while (result > 0) {
        // A false result means the client is gone, so it is tested before link_. A missing link
        // means this event ended the connection.
        if (!handle(event) || !link_) return;
        // Takes events already received without reading the socket again.
        result = enet_host_check_events(link_->host, &event);
    }
    if (result < 0) {
        finish({ChatDisconnectCause::ConnectionLost, pc::CloseReason::None, "the UDP socket failed"});
        return;
    }
    // Sends what listener calls queued during the loop now rather than on the next service().
    enet_host_flush(link_->host);
}

// Starts an orderly goodbye; the link stays until a later service() sees the end and calls
// finish(). Repeated calls while leaving do nothing.
void ChatClient::Impl::disconnect() {
    if (!link_ || leaving_) return;
    leaving_ = true;
    enet_peer_disconnect(link_->peer, 0);
    state_ = ChatState::Disconnecting;
    // A link still being set up is dropped at once by ENet, with no event to report it.
    if (link_->peer->state == ENET_PEER_STATE_DISCONNECTED)
        pending_ = ChatDisconnect{ChatDisconnectCause::ClientDisconnect, pc::CloseReason::None, "disconnected"};
    else
        enet_host_flush(link_->host);
}

// The common gate of the outgoing requests: they are refused before the welcome and after
// disconnect(), not held back for later. The text in what only names the request in the log.
bool ChatClient::Impl::send(const pc::ClientFrame& frame, const char* what) {
    if (state_ != ChatState::Connected) {
        log::warn("chat: {} refused: not connected", what);
        return false;
    }
    auto bytes = pc::encode(frame);
    if (!bytes || bytes->size() > pc::kMaxPacketBytes) {
        log::warn("chat: {} refused: too large for the wire", what);
        return false;
    }
    if (!sendBytes(*link_, *bytes)) {
        log::warn("chat: {} could not be queued", what);
        return false;
    }
    return true;
}

bool ChatClient::Impl::handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: return onLinked();
        case ENET_EVENT_TYPE_RECEIVE: {
            // The bytes are copied so the packet can be freed before any listener call; ENet
            // leaves freeing a received packet to the receiver.
            pc::Bytes bytes(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
            return onFrame(bytes);
        }
        case ENET_EVENT_TYPE_DISCONNECT: return finish(disconnectReason(event.data));
        case ENET_EVENT_TYPE_NONE: return true;
    }
    return true;
}

// The UDP link is up, but the service does not know the user yet, so the hello goes out before the
// new state is reported.
bool ChatClient::Impl::onLinked() {
    state_ = ChatState::Authenticating;
    if (!sendBytes(*link_, hello_))
        return finish({ChatDisconnectCause::ConnectionLost, pc::CloseReason::None, "the hello could not be queued"});
    enet_host_flush(link_->host);
    return reportState();
}

bool ChatClient::Impl::onFrame(const pc::Bytes& bytes) {
    auto decoded = pc::decodeServerFrame(bytes);
    if (!decoded.frame) return dropForProtocolError("unreadable frame from the chat service: " + decoded.error);
    return onServerFrame(std::move(*decoded.frame));
}

// Order matters here: a close is accepted in every state, a welcome only while authenticating, and
// the remaining frames only when connected.
bool ChatClient::Impl::onServerFrame(pc::ServerFrame&& frame) {
    if (auto* close = std::get_if<pc::Close>(&frame)) {
        // Kept for disconnectReason(), which prefers this reason and text to the bare number in
        // the disconnect event.
        close_ = std::move(*close);  // the disconnect follows
        return true;
    }
    if (auto* welcome = std::get_if<pc::Welcome>(&frame)) {
        if (state_ != ChatState::Authenticating) return dropForProtocolError("welcome out of order");
        userId_ = welcome->userId;
        state_ = ChatState::Connected;
        log::info("chat: connected as {}", userId_);
        // The state is already Connected when the listener hears of it, so it may subscribe or
        // send from within onConnected.
        return reportState() && call([this] { listener_.onConnected(); });
    }
    if (state_ == ChatState::Disconnecting) return true;  // leaving: late traffic means nothing
    if (state_ != ChatState::Connected) return dropForProtocolError("traffic before the welcome");
    if (auto* subscribed = std::get_if<pc::Subscribed>(&frame)) {
        std::vector<std::string> channels;
        std::vector<bool> results;
        // Splits the results into two lists of equal length, where entry i of one belongs to entry
        // i of the other.
        for (auto& result : subscribed->results) {
            channels.push_back(std::move(result.channel));
            results.push_back(result.ok);
        }
        return call([&] { listener_.onSubscribed(channels, results); });
    }
    if (auto* unsubscribed = std::get_if<pc::Unsubscribed>(&frame))
        return call([&] { listener_.onUnsubscribed(unsubscribed->channels); });
    if (auto* update = std::get_if<pc::StatusUpdate>(&frame))
        return call([&] { listener_.onStatusUpdate(update->userId, update->status, update->hasMessage, update->message); });
    // std::get throws for any other alternative, so a new kind of server frame needs its own
    // branch above this line.
    auto& message = std::get<pc::PrivateMessage>(frame);
    return call([&] { listener_.onPrivateMessage(message.sender, message.text, message.channel); });
}

// Picks the most specific cause first: our own leaving, the service's close frame, then the number
// sent with the disconnect. With data 0 and no close frame, the state decides: ConnectingToServer
// gives ConnectFailed, a later state ConnectionLost.
ChatDisconnect ChatClient::Impl::disconnectReason(enet_uint32 data) const {
    using Cause = ChatDisconnectCause;
    if (leaving_) return {Cause::ClientDisconnect, pc::CloseReason::None, "disconnected"};
    if (close_) return {Cause::ServerClosed, close_->reason, close_->text};
    if (data != 0) {
        auto reason = static_cast<pc::CloseReason>(data);
        return {Cause::ServerClosed, reason, std::string(pc::describe(reason))};
    }
    if (state_ == ChatState::ConnectingToServer) return {Cause::ConnectFailed, pc::CloseReason::None, "the chat service did not answer"};
    return {Cause::ConnectionLost, pc::CloseReason::None, "the connection to the chat service was lost"};
}

// Ends the connection after a frame that cannot be read or came at the wrong time. The listener
// gets the detail through onDebugReturn first and may destroy the client there.
bool ChatClient::Impl::dropForProtocolError(const std::string& what) {
    log::warn("chat: {}", what);
    if (!call([&] { listener_.onDebugReturn(what); })) return false;
    return finish({ChatDisconnectCause::ServerProtocolError, pc::CloseReason::ProtocolError, what});
}

// Clears everything tied to this connection before telling the listener, so connect() is already
// possible from within onDisconnected. The caller's reason must not refer to a member, as the
// members are reset here.
bool ChatClient::Impl::finish(const ChatDisconnect& why) {
    link_.reset();
    state_ = ChatState::Disconnected;
    userId_.clear();
    hello_.clear();
    close_.reset();
    leaving_ = false;
    log::info("chat: disconnected: {}", why.message);
    return reportState() && call([&] { listener_.onDisconnected(why); });
}

bool ChatClient::Impl::reportState() {
    if (state_ == reportedState_) return true;
    // Recorded before the call, so the change counts as reported whatever the listener does, and
    // no member is needed afterwards.
    reportedState_ = state_;
    ChatState now = state_;
    return call([&] { listener_.onChatStateChange(now); });
}

ChatClient::ChatClient(ChatListener& listener, ChatClientSettings settings)
    : impl_(std::make_unique<Impl>(listener, std::move(settings))) {}
ChatClient::~ChatClient() = default;

bool ChatClient::connect(std::string_view appId, std::string_view appVersion, ChatAuthValues auth) {
    return impl_->connect(appId, appVersion, std::move(auth));
}
void ChatClient::service() { impl_->service(); }
void ChatClient::disconnect() { impl_->disconnect(); }
ChatState ChatClient::state() const { return impl_->state_; }
const std::string& ChatClient::userId() const { return impl_->userId_; }

// True means the request was queued; the result for each channel comes later through onSubscribed.
bool ChatClient::subscribe(const std::vector<std::string>& channels) {
    return impl_->send(pc::Subscribe{channels}, "subscribe");
}

bool ChatClient::unsubscribe(const std::vector<std::string>& channels) {
    return impl_->send(pc::Unsubscribe{channels}, "unsubscribe");
}

bool ChatClient::setOnlineStatus(int status) {
    // The false flag marks a status without a message. The overload below sets it to true even for
    // an empty text, so the two stay distinct on the wire.
    return impl_->send(pc::SetStatus{status, false, {}}, "set status");
}

bool ChatClient::setOnlineStatus(int status, std::string_view message) {
    return impl_->send(pc::SetStatus{status, true, std::string(message)}, "set status");
}

bool ChatClient::addFriends(const std::vector<std::string>& userIds) {
    // One invalid id refuses the whole list, so a request is not sent in part.
    if (!allValidUserIds(userIds)) {
        log::warn("chat: add friends refused: a user id is not a player id");
        return false;
    }
    return impl_->send(pc::AddFriends{userIds}, "add friends");
}

bool ChatClient::removeFriends(const std::vector<std::string>& userIds) {
    if (!allValidUserIds(userIds)) {
        log::warn("chat: remove friends refused: a user id is not a player id");
        return false;
    }
    return impl_->send(pc::RemoveFriends{userIds}, "remove friends");
}

bool ChatClient::sendPrivateMessage(std::string_view target, std::string_view message) {
    // Checked here as well as in connect(), so a malformed receiver is refused locally with a
    // false result.
    if (!pc::isValidUserId(target)) {
        log::warn("chat: private message refused: the receiver id is not a player id");
        return false;
    }
    return impl_->send(pc::SendPrivate{std::string(target), std::string(message)}, "private message");
}

}  // namespace pool::platform::chat
