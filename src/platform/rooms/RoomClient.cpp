// Sections: the main-thread state and how each frame changes it, then the calls of the game.
#include "RoomClient.h"

#include "Connection.h"
#include "WireConversion.h"
#include "platform/engine/core/Log.h"
#include "protocol/rooms/RoomCodec.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <algorithm>
#include <optional>
#include <thread>

namespace pool::rooms {

namespace proto = protocol::rooms;

namespace {

// What the game sees; touched on the main thread only.
struct MainState {
    ClientState state = ClientState::Disconnected;
    std::uint64_t generation = 0;  // of the connection whose frames count
    bool inLobby = false;
    std::optional<Room> room;
    std::string localName;
    int localActor = 0;
    std::vector<RoomListener*> listeners;
    std::vector<std::pair<EventHandlerId, std::shared_ptr<EventHandler>>> handlers;
    EventHandlerId nextHandlerId = 1;
    std::shared_ptr<WireTap> tap;

    // A listener removed by an earlier callback of the same frame is skipped.
    template <typename F>
    void notify(F&& call) {
        auto snapshot = listeners;
        for (auto* listener : snapshot)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) call(*listener);
    }

    void dispatchEvent(const proto::EventReceived& event) {
        EventContent content = fromWire(event.content);
        auto snapshot = handlers;
        for (auto& [id, handler] : snapshot) {
            bool stillThere = std::any_of(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == id; });
            if (stillThere) (*handler)(event.code, content, event.sender);
        }
        if (tap) tap->delivered(event.code, static_cast<int>(snapshot.size()));
    }

    void apply(const proto::Message& message) {
        std::visit([this](const auto& m) { on(m); }, message);
    }

    void on(const proto::Welcome& m) {
        state = ClientState::ConnectedToMaster;
        localName = m.userId;
        notify([](RoomListener& l) { l.onConnectedToMaster(); });
    }
    void on(const proto::LobbyJoined&) {
        inLobby = true;
        notify([](RoomListener& l) { l.onJoinedLobby(); });
    }
    void on(const proto::RoomCreated&) {
        notify([](RoomListener& l) { l.onCreatedRoom(); });
    }
    void on(const proto::RoomJoined& m) {
        room = fromWire(m.room);
        localActor = m.room.localActor;
        state = ClientState::InRoom;
        notify([](RoomListener& l) { l.onJoinedRoom(); });
    }
    void on(const proto::OperationFailed& m) {
        using Op = proto::Operation;
        bool wasJoining = m.operation == Op::JoinRandomRoom || m.operation == Op::CreateRoom ||
                          m.operation == Op::JoinOrCreateRoom || m.operation == Op::JoinRoom ||
                          m.operation == Op::JoinRandomOrCreateRoom;
        if (wasJoining && state == ClientState::Joining) state = ClientState::ConnectedToMaster;
        const std::string& text = m.message;
        int code = m.code;
        switch (m.operation) {
            case Op::JoinRandomRoom: return notify([&](RoomListener& l) { l.onJoinRandomFailed(code, text); });
            case Op::CreateRoom:
            case Op::JoinRandomOrCreateRoom: return notify([&](RoomListener& l) { l.onCreateRoomFailed(code, text); });
            case Op::JoinOrCreateRoom:
            case Op::JoinRoom: return notify([&](RoomListener& l) { l.onJoinRoomFailed(code, text); });
            default: log::warn("rooms: operation {} failed: {} ({})", static_cast<int>(m.operation), text, code);
        }
    }
    void on(const proto::RoomLeft&) {
        room.reset();
        localActor = 0;
        state = ClientState::ConnectedToMaster;
        notify([](RoomListener& l) { l.onLeftRoom(); });
    }
    void on(const proto::PlayerEntered& m) {
        if (!room) return;
        Player player{m.player.actor, m.player.name, false};
        room->players.push_back(player);
        notify([&](RoomListener& l) { l.onPlayerEnteredRoom(player); });
    }
    void on(const proto::PlayerLeft& m) {
        if (!room) return;
        auto& players = room->players;
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [&](const Player& p) { return p.actorNumber == m.player.actor; }),
                      players.end());
        room->masterActor = players.empty() ? 0 : players.front().actorNumber;
        Player player{m.player.actor, m.player.name, false};
        notify([&](RoomListener& l) { l.onPlayerLeftRoom(player); });
    }
    void on(const proto::RoomPropertiesChanged& m) {
        if (!room) return;
        RoomProperties changed = fromWire(m.changes);
        for (const auto& [key, value] : changed) {
            if (std::holds_alternative<std::monostate>(value))
                room->properties.erase(key);
            else
                room->properties[key] = value;
        }
        notify([&](RoomListener& l) { l.onRoomPropertiesUpdate(changed); });
    }
    void on(const proto::EventReceived& m) {
        if (room) dispatchEvent(m);
    }
    void on(const proto::MatchStarted& m) {
        if (room) notify([&](RoomListener& l) { l.onMatchStarted(m.match); });
    }
    template <typename Other>
    void on(const Other& m) {
        log::warn("rooms: ignored an unexpected {} from the service", proto::messageName(proto::Message(m)));
    }

    void closed(DisconnectCause cause, const std::string& reason) {
        state = ClientState::Disconnected;
        inLobby = false;
        room.reset();
        localActor = 0;
        log::info("rooms: disconnected ({}): {}", causeName(cause), reason);
        notify([&](RoomListener& l) { l.onDisconnected(cause, reason); });
    }
};

}  // namespace

struct RoomClient::Impl {
    Impl(engine::MainThreadQueue& queue, ClientTimings t)
        : mainThread(queue), timings(t), main(std::make_shared<MainState>()), work(io.get_executor()) {
        thread = std::thread([this] { io.run(); });
    }
    ~Impl() {
        // The close writes what is queued and ends the connection's loops (within a second at worst),
        // after which the I/O thread runs out of work.
        if (connection) connection->close(DisconnectCause::ClientDisconnect, "the client was destroyed");
        work.reset();
        thread.join();
    }

    /// Encodes and sends a request; false when it breaks the frame limit.
    bool send(const proto::Message& message) {
        std::string frame = proto::encodeFrame(message);
        if (frame.size() - proto::kFrameHeaderBytes > limits.maxFrameBytes) {
            log::warn("rooms: {} of {} bytes is over the frame limit; not sent", proto::messageName(message), frame.size());
            return false;
        }
        connection->send(std::move(frame));
        return true;
    }

    /// Sends a join or create request when connected to master, and waits in Joining for its answer.
    bool requestJoin(const char* what, const proto::Message& request) {
        if (main->state != ClientState::ConnectedToMaster) {
            log::warn("rooms: cannot {} now (connected to master is needed)", what);
            return false;
        }
        if (!send(request)) return false;
        main->state = ClientState::Joining;
        return true;
    }

    std::shared_ptr<Connection> makeConnection() {
        std::weak_ptr<MainState> weak = main;
        std::uint64_t generation = main->generation;
        engine::MainThreadQueue* queue = &mainThread;
        Connection::Callbacks callbacks{
            [weak, generation, queue](proto::Message message) {
                queue->post([weak, generation, message = std::move(message)] {
                    if (auto state = weak.lock(); state && state->generation == generation) state->apply(message);
                });
            },
            [weak, generation, queue](DisconnectCause cause, std::string reason) {
                queue->post([weak, generation, cause, reason = std::move(reason)] {
                    if (auto state = weak.lock(); state && state->generation == generation) state->closed(cause, reason);
                });
            }};
        return std::make_shared<Connection>(io, timings, limits, std::move(callbacks));
    }

    engine::MainThreadQueue& mainThread;
    ClientTimings timings;
    proto::WireLimits limits;
    std::shared_ptr<MainState> main;
    AuthenticationValues auth;
    double backgroundTimeout = 0;
    bool paused = false;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
    std::shared_ptr<Connection> connection;
};

RoomClient::RoomClient(engine::MainThreadQueue& mainThread, ClientTimings timings)
    : impl_(std::make_unique<Impl>(mainThread, timings)) {}

RoomClient::~RoomClient() = default;

void RoomClient::addListener(RoomListener* listener) {
    auto& list = impl_->main->listeners;
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void RoomClient::removeListener(RoomListener* listener) {
    auto& list = impl_->main->listeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

EventHandlerId RoomClient::addEventHandler(EventHandler handler) {
    auto& main = *impl_->main;
    EventHandlerId id = main.nextHandlerId++;
    main.handlers.emplace_back(id, std::make_shared<EventHandler>(std::move(handler)));
    return id;
}

void RoomClient::removeEventHandler(EventHandlerId id) {
    auto& handlers = impl_->main->handlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == id; }),
                   handlers.end());
}

void RoomClient::setAuthValues(AuthenticationValues values) { impl_->auth = std::move(values); }

bool RoomClient::connect(const ConnectionSettings& settings) {
    auto& main = *impl_->main;
    if (main.state != ClientState::Disconnected) {
        log::warn("rooms: connect called while not disconnected");
        return false;
    }
    ++main.generation;
    main.state = ClientState::Connecting;
    impl_->connection = impl_->makeConnection();
    if (main.tap) impl_->connection->setWireTap(main.tap);
    proto::Hello hello{settings.applicationId, settings.gameVersion, settings.region, impl_->auth.userId,
                       impl_->auth.parameters};
    impl_->connection->open(settings.host, settings.port, proto::encodeFrame(hello));
    impl_->connection->setPaused(impl_->paused, impl_->backgroundTimeout);
    log::info("rooms: connecting to {}:{} as {}", settings.host, settings.port, impl_->auth.userId);
    return true;
}

void RoomClient::disconnect() {
    if (impl_->main->state == ClientState::Disconnected || !impl_->connection) return;
    impl_->connection->close(DisconnectCause::ClientDisconnect, "disconnect was called");
}

bool RoomClient::joinLobby() {
    auto state = impl_->main->state;
    if (state == ClientState::Disconnected || state == ClientState::Connecting) {
        log::warn("rooms: cannot join the lobby before the connection is up");
        return false;
    }
    return impl_->send(proto::JoinLobby{});
}

bool RoomClient::joinRandomRoom(const RoomProperties& expected) {
    return impl_->requestJoin("join a random room", proto::JoinRandomRoom{toWire(expected)});
}

bool RoomClient::joinRandomOrCreateRoom(const RoomProperties& expected, const RoomOptions& options) {
    return impl_->requestJoin("join a random room or create one",
                              proto::JoinRandomOrCreateRoom{toWire(expected), toWire(options)});
}

bool RoomClient::createRoom(const std::string& name, const RoomOptions& options) {
    return impl_->requestJoin("create a room", proto::CreateRoom{name, toWire(options)});
}

bool RoomClient::joinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    return impl_->requestJoin("join or create a room", proto::JoinOrCreateRoom{name, toWire(options)});
}

bool RoomClient::joinRoom(const std::string& name) {
    return impl_->requestJoin("join a room", proto::JoinRoom{name});
}

bool RoomClient::leaveRoom() {
    if (impl_->main->state != ClientState::InRoom) return false;
    if (!impl_->send(proto::LeaveRoom{})) return false;
    impl_->main->state = ClientState::Leaving;
    return true;
}

bool RoomClient::setRoomProperties(const RoomProperties& changes) {
    if (impl_->main->state != ClientState::InRoom) return false;
    return impl_->send(proto::SetRoomProperties{toWire(changes)});
}

bool RoomClient::raiseEvent(std::uint8_t code, const EventContent& content) {
    if (impl_->main->state != ClientState::InRoom) return false;  // outside a room nothing is sent
    proto::Value value = toWire(content);
    if (auto problem = proto::limitViolation(value, impl_->limits); !problem.empty()) {
        log::warn("rooms: event {} not sent: {}", code, problem);
        return false;
    }
    if (impl_->main->tap) impl_->main->tap->raised(code);
    return impl_->send(proto::RaiseEvent{code, std::move(value)});
}

bool RoomClient::reportMatchLoaded() {
    if (impl_->main->state != ClientState::InRoom) return false;
    return impl_->send(proto::MatchLoaded{});
}

void RoomClient::sendNow() {
    if (impl_->connection && impl_->main->state != ClientState::Disconnected)
        impl_->connection->flush(impl_->timings.sendNowWaitSeconds);
}

void RoomClient::setWireTap(std::shared_ptr<WireTap> tap) {
    impl_->main->tap = tap;
    if (impl_->connection) impl_->connection->setWireTap(std::move(tap));
}

void RoomClient::setBackgroundTimeout(double seconds) {
    impl_->backgroundTimeout = std::max(0.0, seconds);
    if (impl_->connection) impl_->connection->setPaused(impl_->paused, impl_->backgroundTimeout);
}

double RoomClient::backgroundTimeout() const { return impl_->backgroundTimeout; }

void RoomClient::onApplicationPause(bool paused) {
    impl_->paused = paused;
    if (impl_->connection) impl_->connection->setPaused(paused, impl_->backgroundTimeout);
}

ClientState RoomClient::state() const { return impl_->main->state; }

bool RoomClient::isConnectedAndReady() const {
    auto state = impl_->main->state;
    return state != ClientState::Disconnected && state != ClientState::Connecting;
}

bool RoomClient::inLobby() const { return impl_->main->inLobby; }

bool RoomClient::inRoom() const { return impl_->main->state == ClientState::InRoom; }

const Room* RoomClient::currentRoom() const { return impl_->main->room ? &*impl_->main->room : nullptr; }

std::vector<Player> RoomClient::otherPlayers() const {
    std::vector<Player> others;
    if (const Room* room = currentRoom())
        std::copy_if(room->players.begin(), room->players.end(), std::back_inserter(others),
                     [](const Player& p) { return !p.isLocal; });
    return others;
}

const std::string& RoomClient::localPlayerName() const { return impl_->main->localName; }

int RoomClient::localActorNumber() const { return impl_->main->localActor; }

}  // namespace pool::rooms
