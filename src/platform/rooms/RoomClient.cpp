// Sections: the main-thread state and how each frame changes it, then the calls of the game.
#include "RoomClient.h"

#include "Connection.h"
#include "SeatKeeper.h"
#include "WireConversion.h"
#include "platform/engine/core/Log.h"
#include "protocol/rooms/RoomCodec.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <optional>
#include <thread>

namespace pool::rooms {

namespace proto = protocol::rooms;

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the main state asks of the client's connections.
struct ConnectionHooks {
    // Each hook looks up the client's current connection when it is called, so the main state
    // needs no update when a resume replaces that connection.
    std::function<void(std::string frame)> send;
    std::function<void()> resumeLater;  // a new connection to take the seat back, after the back-off
    std::function<void(DisconnectCause, std::string)> close;
};

// The wait before the next attempt to take the seat back: short at first, at most a second.
double resumeBackOffSeconds(int attempt) { return std::min(0.1 * (1 << std::min(attempt, 4)), 1.0); }

// What the game sees; touched on the main thread only.
struct MainState {
    // Stays InRoom while the link is down, so code that must know whether frames can go out now
    // has to look at linkDown as well.
    ClientState state = ClientState::Disconnected;
    std::uint64_t generation = 0;  // of the connection whose frames count
    // Set by LobbyJoined and cleared only in closed(); entering or leaving a room does not touch
    // it.
    bool inLobby = false;
    std::optional<Room> room;
    std::string localName;
    int localActor = 0;
    std::vector<RoomListener*> listeners;
    std::vector<std::pair<EventHandlerId, std::shared_ptr<EventHandler>>> handlers;
    // Counts up and is not reused after a removal, so a stale id cannot remove someone else's
    // handler. The first id is 1, which leaves 0 free as "no handler".
    EventHandlerId nextHandlerId = 1;
    std::shared_ptr<WireTap> tap;
    ConnectionHooks hooks;
    SeatKeeper seat;
    std::uint32_t graceMs = 0;   // of the service, from SeatsHeld
    bool linkDown = false;       // in a room whose connection dropped: taking the seat back
    int resumeAttempts = 0;
    SteadyClock::time_point linkLostAt;
    bool serviceShutDown = false;  // the link ended with the service's own shutdown notice
    double serverTimeoutSeconds = 10;

    // A listener removed by an earlier callback of the same frame is skipped.
    template <typename F>
    void notify(F&& call) {
        // The loop runs over a copy because a callback may add or remove listeners, which would
        // invalidate iterators into the live list. A listener added by a callback hears of the
        // next notification, not this one.
        auto snapshot = listeners;
        for (auto* listener : snapshot)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) call(*listener);
    }

    void dispatchEvent(const proto::EventReceived& event) {
        EventContent content = fromWire(event.content);
        // The copy holds shared pointers, so a handler that removes itself stays alive until its
        // call returns. The lookup by id before each call then skips handlers that an earlier one
        // in the same event has removed.
        auto snapshot = handlers;
        for (auto& [id, handler] : snapshot) {
            bool stillThere = std::any_of(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == id; });
            if (stillThere) (*handler)(event.code, content, event.sender);
        }
        if (tap) tap->delivered(event.code, static_cast<int>(snapshot.size()));
    }

    // The visit picks the on() overload for the message's type at compile time; a type without its
    // own overload falls to the template, which only logs. A new frame type therefore compiles
    // without a handler and is dropped with a warning.
    void apply(const proto::Message& message) {
        std::visit([this](const auto& m) { on(m); }, message);
    }

    void on(const proto::Welcome& m) {
        localName = m.userId;
        // State stays InRoom here and the game hears nothing, since a reconnect for the seat is
        // not a fresh login. SeatResumed or ResumeRefused decides what follows.
        if (linkDown) return;  // the resume request is already on its way
        state = ClientState::ConnectedToMaster;
        notify([](RoomListener& l) { l.onConnectedToMaster(); });
    }
    void on(const proto::LobbyJoined&) {
        inLobby = true;
        notify([](RoomListener& l) { l.onJoinedLobby(); });
    }
    // Only a notice: room, actor number and state are set when RoomJoined arrives, so
    // currentRoom() may still be null inside onCreatedRoom.
    void on(const proto::RoomCreated&) {
        notify([](RoomListener& l) { l.onCreatedRoom(); });
    }
    void on(const proto::RoomJoined& m) {
        // The seat's bookkeeping starts before the listeners run, because a listener may raise an
        // event from onJoinedRoom and that frame must be counted for the new seat.
        seat.joined();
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
        // Reopens the way for another join request. The check on Joining keeps a failure that
        // arrives in some other state from overwriting it.
        if (wasJoining && state == ClientState::Joining) state = ClientState::ConnectedToMaster;
        const std::string& text = m.message;
        int code = m.code;
        switch (m.operation) {
            case Op::JoinRandomRoom: return notify([&](RoomListener& l) { l.onJoinRandomFailed(code, text); });
            case Op::CreateRoom:
            // A failed join-random-or-create is reported as a failed creation: finding no match is
            // no failure there, as the service then creates the room.
            case Op::JoinRandomOrCreateRoom: return notify([&](RoomListener& l) { l.onCreateRoomFailed(code, text); });
            case Op::JoinOrCreateRoom:
            case Op::JoinRoom: return notify([&](RoomListener& l) { l.onJoinRoomFailed(code, text); });
            default: log::warn("rooms: operation {} failed: {} ({})", static_cast<int>(m.operation), text, code);
        }
    }
    void on(const proto::RoomLeft&) {
        // With the seat and the room gone, a later drop of the link ends in onDisconnected instead
        // of an attempt to resume.
        seat.forget();
        room.reset();
        localActor = 0;
        state = ClientState::ConnectedToMaster;
        notify([](RoomListener& l) { l.onLeftRoom(); });
    }
    void on(const proto::PlayerEntered& m) {
        // Room frames that arrive without a room are dropped before they are counted. Each handler
        // of a room frame follows this order: check the room, count the frame, then change state
        // and notify.
        if (!room) return;
        countRoomFrame();
        Player player{m.player.actor, m.player.name, false};
        room->players.push_back(player);
        notify([&](RoomListener& l) { l.onPlayerEnteredRoom(player); });
    }
    void on(const proto::PlayerLeft& m) {
        if (!room) return;
        countRoomFrame();
        auto& players = room->players;
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [&](const Player& p) { return p.actorNumber == m.player.actor; }),
                      players.end());
        // The master is the first player still in the list, or 0 when it is empty. With actors 1,
        // 2 and 3 in that order, the departure of 1 makes 2 the master, while that of 3 leaves 1.
        // The order of the list therefore matters, and new players must go to its end.
        room->masterActor = players.empty() ? 0 : players.front().actorNumber;
        Player player{m.player.actor, m.player.name, false};
        notify([&](RoomListener& l) { l.onPlayerLeftRoom(player); });
    }
    void on(const proto::RoomPropertiesChanged& m) {
        if (!room) return;
        countRoomFrame();
        RoomProperties changed = fromWire(m.changes);
        for (const auto& [key, value] : changed) {
            // A none value deletes the key. Listeners still get it in the change set, so they can
            // tell a deletion from a key that did not change.
            if (std::holds_alternative<std::monostate>(value))
                room->properties.erase(key);
            else
                room->properties[key] = value;
        }
        notify([&](RoomListener& l) { l.onRoomPropertiesUpdate(changed); });
    }
    void on(const proto::EventReceived& m) {
        if (!room) return;
        countRoomFrame();
        dispatchEvent(m);
    }

    // ---- seats that outlive the connection

    void countRoomFrame() {
        // The count is what an Ack and a resume request report as received, so it has to match the
        // room frames handled here. A handler for a new kind of room frame that skipped this call
        // would make the client report too few.
        seat.countReceived();
        sendAckWhenDue();
    }
    void sendAckWhenDue() {
        // The link is tested first so that takeAckDue() is not called while nothing can be sent;
        // the resume request carries the received count in that case.
        if (!linkDown && seat.takeAckDue()) hooks.send(proto::encodeFrame(proto::Ack{seat.received()}));
    }
    /// A room frame of ours: kept until handled, sent now unless the link is down.
    void sendRoomFrame(std::string frame) {
        // Recorded before it is sent and also while the link is down. SeatResumed later re-sends
        // from this record whatever the service has not handled, so events raised during an outage
        // go out in the order they were raised.
        seat.sent(frame);
        if (!linkDown) hooks.send(std::move(frame));
        sendAckWhenDue();
    }
    void on(const proto::SeatsHeld& m) { graceMs = m.graceMs; }
    // The token is kept because resumeSeat() must present it, with the room's name, to claim the
    // seat on a new connection.
    void on(const proto::SeatGranted& m) { seat.granted(m.token); }
    void on(const proto::Acked& m) { seat.acknowledged(m.handled); }
    void on(const proto::PlayerHeld& m) {
        if (!room) return;
        countRoomFrame();
        Player player{m.player.actor, m.player.name, false};
        notify([&](RoomListener& l) { l.onPlayerHeld(player); });
    }
    void on(const proto::PlayerBack& m) {
        if (!room) return;
        countRoomFrame();
        Player player{m.player.actor, m.player.name, false};
        notify([&](RoomListener& l) { l.onPlayerBack(player); });
    }
    void on(const proto::SeatResumed& m) {
        if (!linkDown) return;
        // Collected before acknowledged() is told of the same count below. An empty optional means
        // that the record no longer reaches back that far; resuming anyway would leave a gap in
        // the events, so the seat is given up instead.
        auto unhandled = seat.unhandledAfter(m.handled);
        if (!unhandled)
            return seatLost(SeatLoss::CannotCatchUp, "the events sent while the link was down could not all be kept", true);
        linkDown = false;
        resumeAttempts = 0;
        state = ClientState::InRoom;
        // The service's room replaces the local copy whole, which brings in changes of players and
        // properties made while the link was down.
        room = fromWire(m.room);
        localActor = m.room.localActor;
        seat.acknowledged(m.handled);
        // These go straight to the connection, not through sendRoomFrame(), which would record
        // them a second time. They also go before onSeatResumed, so an event raised by a listener
        // there follows the older ones.
        for (auto& frame : *unhandled) hooks.send(std::move(frame));
        log::info("rooms: seat resumed in room {} ({} events re-sent)", room->name, unhandled->size());
        notify([](RoomListener& l) { l.onSeatResumed(); });
    }
    void on(const proto::ResumeRefused& m) {
        // A refusal leaves the connection itself open, hence the last argument: seatLost() has to
        // close it.
        if (linkDown) seatLost(lossOf(m.code), m.message, true);
    }
    // A seat the service does not know at all was forgotten by a restart; one it gave up is a
    // lost match.
    static SeatLoss lossOf(std::int32_t refusal) {
        switch (static_cast<proto::ResumeRefusal>(refusal)) {
            case proto::ResumeRefusal::NoSuchSeat: return SeatLoss::ServiceForgot;
            case proto::ResumeRefusal::SeatGivenUp: return SeatLoss::GraceOver;
            // Any other refusal code, including one this client does not know, counts as being
            // unable to catch up.
            default: return SeatLoss::CannotCatchUp;
        }
    }

    /// The link dropped in a room: reconnect and take the seat back, until its grace is over.
    void linkLost(DisconnectCause cause, const std::string& reason) {
        // Runs once per outage. Each failed attempt comes back here through closed() with linkDown
        // already set, so the start time, the shutdown flag and the single onRoomLinkLost belong
        // to the first drop.
        if (!linkDown) {
            linkDown = true;
            resumeAttempts = 0;
            linkLostAt = SteadyClock::now();
            serviceShutDown = cause == DisconnectCause::ServerShutdown;
            log::info("rooms: the link dropped in room {} ({}): {}; taking the seat back", room->name,
                      causeName(cause), reason);
            notify([&](RoomListener& l) { l.onRoomLinkLost(reason); });
        }
        // The service counts its grace from when it noticed the drop, which is up to its read
        // time-out later: past both, the seat is surely gone.
        auto giveUpAt = linkLostAt + std::chrono::milliseconds(graceMs) +
                        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(serverTimeoutSeconds));
        // With a grace of 30000 ms and a server time-out of 10 s, attempts go on until 40 s after
        // the drop. The deadline is looked at only when a connection has ended, so an attempt
        // already under way is not cut short.
        if (SteadyClock::now() > giveUpAt)
            return seatLost(serviceShutDown ? SeatLoss::ServiceForgot : SeatLoss::GraceOver,
                            "the seat's grace time is over", false);
        hooks.resumeLater();
    }
    /// The seat cannot be taken back: the game is told, then the connection ends.
    void seatLost(SeatLoss why, const std::string& reason, bool connectionOpen) {
        log::info("rooms: the seat is lost: {}", reason);
        // All of this is cleared before the listeners run, so inside onSeatLost currentRoom() is
        // null. It also makes closed() take its final branch, whether called directly below or
        // later when the open connection reports its end; otherwise the resume would start over.
        linkDown = false;
        seat.forget();
        room.reset();
        localActor = 0;
        notify([&](RoomListener& l) { l.onSeatLost(why, reason); });
        if (connectionOpen)
            hooks.close(DisconnectCause::ConnectionLost, "the seat is lost: " + reason);
        else
            closed(DisconnectCause::ConnectionLost, "the seat is lost: " + reason);
    }
    void on(const proto::MatchStarted& m) {
        if (!room) return;
        countRoomFrame();
        notify([&](RoomListener& l) { l.onMatchStarted(m.match); });
    }
    void on(const proto::MatchRefused& m) {
        if (!room) return;
        countRoomFrame();
        notify([&](RoomListener& l) { l.onMatchRefused(m.match, m.reason); });
    }
    void on(const proto::MatchSettled& m) {
        if (!room) return;
        countRoomFrame();
        notify([&](RoomListener& l) { l.onMatchSettled(m.match, m.matchId, m.winner); });
    }
    // Overload resolution prefers the exact non-template overloads above, so only message types
    // without one arrive here.
    template <typename Other>
    void on(const Other& m) {
        log::warn("rooms: ignored an unexpected {} from the service", proto::messageName(proto::Message(m)));
    }

    void closed(DisconnectCause cause, const std::string& reason) {
        // A deliberate disconnect and a rejected login are final. Any other cause, with a room and
        // a held seat, goes to linkLost(), and so does each failed attempt to resume, which is
        // what keeps the retries going.
        bool resumable = cause != DisconnectCause::ClientDisconnect && cause != DisconnectCause::AuthenticationFailed;
        if (room && seat.holdsSeat() && resumable) return linkLost(cause, reason);
        linkDown = false;
        seat.forget();
        state = ClientState::Disconnected;
        inLobby = false;
        room.reset();
        localActor = 0;
        log::info("rooms: disconnected ({}): {}", causeName(cause), reason);
        // Notified last, with the state already Disconnected, so a listener may call connect()
        // from onDisconnected.
        notify([&](RoomListener& l) { l.onDisconnected(cause, reason); });
    }
};

}  // namespace

struct RoomClient::Impl {
    Impl(engine::MainThreadQueue& queue, ClientTimings t)
        : mainThread(queue), timings(t), main(std::make_shared<MainState>()), work(io.get_executor()), resumeTimer(io) {
        main->serverTimeoutSeconds = timings.serverTimeoutSeconds;
        main->hooks = ConnectionHooks{
            [this](std::string frame) { connection->send(std::move(frame)); },
            [this] { resumeLater(); },
            [this](DisconnectCause cause, std::string reason) { connection->close(cause, std::move(reason)); }};
        // Started in the constructor's body, after every member exists, because the thread is
        // declared before some members that its work uses. The work guard keeps run() from
        // returning while there is no connection yet.
        thread = std::thread([this] { io.run(); });
    }
    ~Impl() {
        // The close writes what is queued and ends the connection's loops (within a second at worst),
        // after which the I/O thread runs out of work.
        if (connection) connection->close(DisconnectCause::ClientDisconnect, "the client was destroyed");
        // The cancel is posted because the timer belongs to the I/O thread. Without it a pending
        // back-off would hold up the join for as long as a second, and without the reset of the
        // guard below run() would not return at all.
        asio::post(io, [this] { resumeTimer.cancel(); });
        work.reset();
        thread.join();
    }

    /// Encodes and sends a request; false when it breaks the frame limit.
    bool send(const proto::Message& message) {
        auto frame = encodeWithinLimit(message);
        if (frame) connection->send(std::move(*frame));
        return frame.has_value();
    }
    /// As send(), for a frame of the room: kept for a resume, and only queued while the link is down.
    bool sendRoomFrame(const proto::Message& message) {
        auto frame = encodeWithinLimit(message);
        if (frame) main->sendRoomFrame(std::move(*frame));
        return frame.has_value();
    }
    std::optional<std::string> encodeWithinLimit(const proto::Message& message) const {
        std::string frame = proto::encodeFrame(message);
        // The limit applies to the body alone, so the header is taken off first. A body of exactly
        // maxFrameBytes is still sent.
        if (frame.size() - proto::kFrameHeaderBytes > limits.maxFrameBytes) {
            log::warn("rooms: {} of {} bytes is over the frame limit; not sent", proto::messageName(message), frame.size());
            return std::nullopt;
        }
        return frame;
    }

    /// Sends a join or create request when connected to master, and waits in Joining for its answer.
    bool requestJoin(const char* what, const proto::Message& request) {
        if (main->state != ClientState::ConnectedToMaster) {
            log::warn("rooms: cannot {} now (connected to master is needed)", what);
            return false;
        }
        // The state moves to Joining only once the request is queued, so one that is too large
        // leaves the client ready for another. The answer cannot overtake the change, since it
        // arrives through the main-thread queue. While Joining, further join requests are refused.
        if (!send(request)) return false;
        main->state = ClientState::Joining;
        return true;
    }

    /// A new connection: the hello, then (always) the wish that seats be held, then `extra`.
    void open(const std::vector<proto::Message>& extra) {
        // Raised before makeConnection(), which captures the new number in its callbacks; from
        // here on, whatever older connections still deliver is ignored.
        ++main->generation;
        connection = makeConnection();
        // Set before the connection opens, so that the recording includes the hello frame.
        if (main->tap) connection->setWireTap(main->tap);
        proto::Hello hello{settings.applicationId, settings.gameVersion, settings.region, auth.userId, auth.parameters};
        connection->open(settings.host, settings.port, proto::encodeFrame(hello));
        connection->send(proto::encodeFrame(proto::HoldSeats{}));
        for (const auto& message : extra) connection->send(proto::encodeFrame(message));
        // A new connection knows nothing of an earlier pause, so the stored pause state and
        // time-out are handed to it, also when a resume happens in the background.
        connection->setPaused(paused, backgroundTimeout);
    }

    /// After the back-off, a new connection that takes the seat back (on the main thread).
    void resumeLater() {
        // The count goes up after the wait is computed: the first attempt waits 0.1 s and is
        // logged as attempt 1.
        double wait = resumeBackOffSeconds(main->resumeAttempts++);
        std::uint64_t generation = main->generation;
        std::weak_ptr<MainState> weak = main;
        engine::MainThreadQueue* queue = &mainThread;
        // The wait runs on the I/O thread, which owns the timer, and the result returns to the
        // main thread. The destructor joins the I/O thread, so this is valid in the two outer
        // steps; the posted step may run after the client is gone and uses it only once the weak
        // pointer has locked.
        asio::post(io, [this, wait, generation, weak, queue] {
            resumeTimer.expires_after(std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(wait)));
            resumeTimer.async_wait([this, generation, weak, queue](asio::error_code ec) {
                if (ec) return;
                queue->post([this, generation, weak] {
                    auto state = weak.lock();
                    // Drops a wake-up that is out of date: the seat was given up during the wait,
                    // or another connection has been opened since.
                    if (state && state->linkDown && state->generation == generation) resumeSeat();
                });
            });
        });
    }

    void resumeSeat() {
        log::info("rooms: reconnecting to take the seat in room {} back (attempt {})", main->room->name,
                  main->resumeAttempts);
        // The received count tells the service how far this client got, so that it knows which
        // room frames the client has handled.
        open({proto::ResumeSeat{main->room->name, main->seat.token(), main->seat.received()}});
    }

    std::shared_ptr<Connection> makeConnection() {
        // The callbacks hold a weak pointer and no pointer to the client, because tasks may still
        // sit in the main-thread queue after the client is destroyed. Those find the state gone
        // and do nothing, while the generation check drops tasks of a replaced connection.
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

    // Not owned: the queue must outlive the client, as the I/O thread posts to it until the
    // destructor has joined that thread.
    engine::MainThreadQueue& mainThread;
    ClientTimings timings;
    proto::WireLimits limits;
    std::shared_ptr<MainState> main;
    // Read again for every connection, including one that takes a seat back, so values set while
    // connected go out with the next hello.
    AuthenticationValues auth;
    double backgroundTimeout = 0;
    bool paused = false;
    // Declared before the guard, the connection and the timer, so it is destroyed after them; all
    // three refer to it.
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
    std::shared_ptr<Connection> connection;
    // Kept from connect() because a resume must reach the same service without the game's help.
    ConnectionSettings settings;
    asio::steady_timer resumeTimer;  // the I/O thread's
};

RoomClient::RoomClient(engine::MainThreadQueue& mainThread, ClientTimings timings)
    : impl_(std::make_unique<Impl>(mainThread, timings)) {}

RoomClient::~RoomClient() = default;

void RoomClient::addListener(RoomListener* listener) {
    auto& list = impl_->main->listeners;
    // Adding the same listener twice has no effect, so it is not called twice for one
    // notification.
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
    // Set before the connection exists, so a second connect() is refused while this one is under
    // way. It ends with Welcome or with closed().
    main.state = ClientState::Connecting;
    impl_->settings = settings;
    impl_->open({});
    log::info("rooms: connecting to {}:{} as {}", settings.host, settings.port, impl_->auth.userId);
    return true;
}

void RoomClient::disconnect() {
    auto& main = *impl_->main;
    if (main.state == ClientState::Disconnected || !impl_->connection) return;
    if (main.linkDown) {  // no connection to close: the seat is given up
        main.seat.forget();
        return main.closed(DisconnectCause::ClientDisconnect, "disconnect was called");
    }
    // Leaving first: the room learns at once that the player is gone, instead of holding its seat.
    if (main.state == ClientState::InRoom) impl_->send(proto::LeaveRoom{});
    // The state does not change here: it becomes Disconnected when the connection reports its end
    // through the main-thread queue, and onDisconnected comes then.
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
    // In this case the game gets onDisconnected and not onLeftRoom, and must connect again before
    // it can join another room.
    if (impl_->main->linkDown) {  // nothing to tell the service now: the seat is given up
        disconnect();
        return true;
    }
    if (!impl_->send(proto::LeaveRoom{})) return false;
    // Blocks further room frames from the game at once, while the room itself stays readable until
    // RoomLeft arrives.
    impl_->main->state = ClientState::Leaving;
    return true;
}

bool RoomClient::setRoomProperties(const RoomProperties& changes) {
    if (impl_->main->state != ClientState::InRoom) return false;
    return impl_->sendRoomFrame(proto::SetRoomProperties{toWire(changes)});
}

bool RoomClient::raiseEvent(std::uint8_t code, const EventContent& content) {
    if (impl_->main->state != ClientState::InRoom) return false;  // outside a room nothing is sent
    proto::Value value = toWire(content);
    // Checked on the converted value before anything is recorded, so a refused event neither
    // reaches the tap nor takes a place among the seat's kept frames.
    if (auto problem = proto::limitViolation(value, impl_->limits); !problem.empty()) {
        log::warn("rooms: event {} not sent: {}", code, problem);
        return false;
    }
    if (impl_->main->tap) impl_->main->tap->raised(code);
    // True means accepted, not delivered: while the link is down the event is only kept, and it
    // goes out after a resume or is lost with the seat.
    return impl_->sendRoomFrame(proto::RaiseEvent{code, std::move(value)});
}

bool RoomClient::reportMatchLoaded() {
    if (impl_->main->state != ClientState::InRoom) return false;
    return impl_->sendRoomFrame(proto::MatchLoaded{});
}

bool RoomClient::reportResult(int match, const std::string& winner) {
    if (impl_->main->state != ClientState::InRoom) return false;
    return impl_->sendRoomFrame(proto::ReportResult{match, winner});
}

void RoomClient::sendNow() {
    // Blocks the calling thread, at most for the configured wait.
    if (impl_->connection && impl_->main->state != ClientState::Disconnected)
        impl_->connection->flush(impl_->timings.sendNowWaitSeconds);
}

void RoomClient::setWireTap(std::shared_ptr<WireTap> tap) {
    // Also kept in the main state, from which open() hands it to later connections.
    impl_->main->tap = tap;
    if (impl_->connection) impl_->connection->setWireTap(std::move(tap));
}

void RoomClient::setBackgroundTimeout(double seconds) {
    // Negative values become 0, which stands for the default. The pause state goes along unchanged
    // because the connection takes both in one call.
    impl_->backgroundTimeout = std::max(0.0, seconds);
    if (impl_->connection) impl_->connection->setPaused(impl_->paused, impl_->backgroundTimeout);
}

double RoomClient::backgroundTimeout() const { return impl_->backgroundTimeout; }

void RoomClient::onApplicationPause(bool paused) {
    impl_->paused = paused;
    if (impl_->connection) impl_->connection->setPaused(paused, impl_->backgroundTimeout);
}

ClientState RoomClient::state() const { return impl_->main->state; }

bool RoomClient::isResumingSeat() const { return impl_->main->linkDown; }

bool RoomClient::isLinkInDoubt() const {
    // The service answers every ping within a moment, and the client pings each interval.
    constexpr double kSilentIntervals = 2.5;
    if (impl_->main->state != ClientState::InRoom) return false;
    if (impl_->main->linkDown) return true;
    // With a ping interval of 2 s, the link is in doubt after more than 5 s of silence. The factor
    // leaves room for one late or missed answer, so a single slow ping raises no alarm.
    return impl_->connection && impl_->connection->secondsSinceHeard() > kSilentIntervals * impl_->timings.pingIntervalSeconds;
}

bool RoomClient::isConnectedAndReady() const {
    auto state = impl_->main->state;
    // Also true while a seat is being taken back, since the state stays InRoom; isResumingSeat()
    // tells the two apart.
    return state != ClientState::Disconnected && state != ClientState::Connecting;
}

bool RoomClient::inLobby() const { return impl_->main->inLobby; }

bool RoomClient::inRoom() const { return impl_->main->state == ClientState::InRoom; }

// The pointer refers to the live state: later frames change what it shows, and it must not be kept
// once the room is left or lost.
const Room* RoomClient::currentRoom() const { return impl_->main->room ? &*impl_->main->room : nullptr; }

std::vector<Player> RoomClient::otherPlayers() const {
    // Returns copies, so the result stays valid when players come and go; it is empty outside a
    // room.
    std::vector<Player> others;
    if (const Room* room = currentRoom())
        std::copy_if(room->players.begin(), room->players.end(), std::back_inserter(others),
                     [](const Player& p) { return !p.isLocal; });
    return others;
}

const std::string& RoomClient::localPlayerName() const { return impl_->main->localName; }

// 0 outside a room, as leaving, losing the seat and disconnecting all reset it.
int RoomClient::localActorNumber() const { return impl_->main->localActor; }

}  // namespace pool::rooms
