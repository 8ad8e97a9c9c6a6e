// Sections: the registry, start, the read loop and the watchdog, the frame handlers, delivery and closing.
#include "Session.h"

#include "protocol/rooms/RoomCodec.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <spdlog/spdlog.h>

#include <sys/socket.h>

#include <array>
#include <utility>
#include <vector>

namespace pool::services::rooms {

namespace proto = protocol::rooms;
using proto::CloseCode;
using proto::Operation;

// ---------------------------------------------------------------- registry

void SessionRegistry::add(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(mutex_);
    sessions_.emplace(session.get(), session);
}

void SessionRegistry::remove(const Session* session) {
    std::lock_guard lock(mutex_);
    sessions_.erase(session);
}

std::size_t SessionRegistry::count() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

void SessionRegistry::closeAll(CloseCode code, const std::string& reason) {
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, weak] : sessions_)
            if (auto s = weak.lock()) live.push_back(std::move(s));
    }
    for (auto& s : live) s->closeWith(code, reason);
}

// ---------------------------------------------------------------- loops

Session::Session(asio::ip::tcp::socket socket, SessionContext& context)
    : context_(context),
      socket_(std::move(socket)),
      watchdogTimer_(socket_.get_executor()),
      decoder_(context.config.wire.maxFrameBytes),
      limiter_(context.config.maxEventsPerSecond, context.config.maxEventsPerSecond) {}

void Session::start() {
    auto self = shared_from_this();
    context_.registry.add(self);
    auto executor = socket_.get_executor();
    asio::co_spawn(executor, [self] { return self->readLoop(); }, asio::detached);
    asio::co_spawn(executor, [self] { return self->watchdog(); }, asio::detached);
    if (context_.registry.count() > context_.connectionCap)
        closeWith(CloseCode::ServerFull, "the room service has too many connections");
}

asio::awaitable<void> Session::readLoop() {
    // Game frames are well under a kilobyte; a small buffer keeps thousands of sessions light.
    std::array<char, 4096> buffer;
    for (;;) {
        asio::error_code ec;
        std::size_t n = co_await socket_.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            hardClose();  // the peer is gone: nothing more can be written either
            break;
        }
        decoder_.feed({buffer.data(), n});
        bool keepReading = true;
        while (keepReading) {
            auto body = decoder_.next();
            if (!body) break;
            lastFrame_ = Clock::now();
            keepReading = handleBody(*body);
        }
        if (decoder_.failed()) closeWith(CloseCode::LimitExceeded, decoder_.error());
        if (!keepReading || decoder_.failed()) break;
    }
    release();
    co_await drainUntilClosed(buffer);
}

asio::awaitable<void> Session::drainUntilClosed(std::array<char, 4096>& buffer) {
    // What the client sent after the frame that closed it stays unread: closing a socket with
    // unread bytes resets the connection, and the reset can destroy the closing frame before the
    // client reads it. So read and drop until the client closes or the grace time ends.
    while (!closed_) {
        asio::error_code ec;
        co_await socket_.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) hardClose();
    }
}

bool Session::handleBody(std::string_view body) {
    auto decoded = proto::decodeBody(body, context_.config.wire);
    if (!decoded) {
        closeWith(decoded.overLimit ? CloseCode::LimitExceeded : CloseCode::ProtocolError, decoded.error);
        return false;
    }
    const auto& message = *decoded.message;
    // Pings count too: answering a flood of them costs as much as relaying one. The client pings
    // only after a second without sending, far inside the limit.
    auto now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (!limiter_.allow(now)) {
        closeWith(CloseCode::TooManyEvents,
                  "more than " + std::to_string(static_cast<int>(context_.config.maxEventsPerSecond)) + " frames per second");
        return false;
    }
    handle(message);
    std::lock_guard lock(queueMutex_);
    return !closing_;
}

asio::awaitable<void> Session::watchdog() {
    // Sleeps until the one deadline that applies now; closeWith() wakes it early when it changes.
    const auto& cfg = context_.config;
    while (!closed_) {
        bool closing = false;
        Clock::time_point closingSince;
        {
            std::lock_guard lock(queueMutex_);
            closing = closing_;
            closingSince = closingSince_;
        }
        auto deadline = closing ? closingSince + cfg.closeGrace
                        : !authenticated_ ? started_ + cfg.helloTimeout
                                          : lastFrame_ + cfg.readTimeout;
        if (Clock::now() >= deadline) {
            if (closing) hardClose();
            else closeWith(CloseCode::Timeout, authenticated_ ? "no frame within the read timeout"
                                                               : "no hello within the time limit");
            continue;
        }
        watchdogTimer_.expires_at(deadline);
        asio::error_code ignored;
        co_await watchdogTimer_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
}

// ---------------------------------------------------------------- handlers

void Session::handle(const proto::Message& message) {
    if (!authenticated_) {
        if (const auto* hello = std::get_if<proto::Hello>(&message))
            onHello(*hello);
        else
            closeWith(CloseCode::ProtocolError, "the first frame must be a hello");
        return;
    }
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, proto::JoinLobby>) {
                deliver(makeFrame(proto::LobbyJoined{}));
            } else if constexpr (std::is_same_v<T, proto::JoinRandomRoom> || std::is_same_v<T, proto::CreateRoom> ||
                                 std::is_same_v<T, proto::JoinOrCreateRoom> || std::is_same_v<T, proto::JoinRoom>) {
                onJoin(message);
            } else if constexpr (std::is_same_v<T, proto::LeaveRoom>) {
                onLeave();
            } else if constexpr (std::is_same_v<T, proto::SetRoomProperties>) {
                onSetProperties(m);
            } else if constexpr (std::is_same_v<T, proto::RaiseEvent>) {
                onRaiseEvent(m);
            } else if constexpr (std::is_same_v<T, proto::Ping>) {
                deliver(makeFrame(proto::Pong{m.token}));
            } else {
                closeWith(CloseCode::ProtocolError,
                          "unexpected " + std::string(proto::messageName(message)) + " from a client");
            }
        },
        message);
}

bool Session::authenticates(const proto::Hello& hello) const {
    const auto& cfg = context_.config;
    if (!cfg.applicationId.empty() && hello.applicationId != cfg.applicationId) return false;
    auto token = hello.authParameters.find("Token");
    if (token == hello.authParameters.end()) return false;
    auto username = hello.authParameters.find("username");
    if (username != hello.authParameters.end() && username->second != hello.userId) return false;
    auto claims = context_.tokens.verify(token->second, context_.clock.nowSeconds());
    return claims && claims->playerId == hello.userId;
}

void Session::onHello(const proto::Hello& hello) {
    if (!authenticates(hello)) {
        // The reason stays vague on purpose: it must not help to guess a token.
        claimedUserId_ = hello.userId.substr(0, 64);
        closeWith(CloseCode::AuthenticationFailed, "authentication failed");
        return;
    }
    authenticated_ = true;
    userId_ = hello.userId;
    {
        std::lock_guard lock(queueMutex_);
        logName_ = userId_;
    }
    lobbyKey_ = hello.applicationId + '\n' + hello.gameVersion;
    deliver(makeFrame(proto::Welcome{userId_}));
}

void Session::onJoin(const proto::Message& request) {
    auto operation = static_cast<Operation>(proto::messageType(request));
    if (membership_) {
        deliver(makeFrame(proto::OperationFailed{
            operation, static_cast<std::int32_t>(proto::FailureCode::AlreadyInRoom), "Already in a room"}));
        return;
    }
    auto self = shared_from_this();
    auto& lobby = context_.lobby;
    if (const auto* random = std::get_if<proto::JoinRandomRoom>(&request))
        membership_ = lobby.joinRandom(self, lobbyKey_, random->expected);
    else if (const auto* create = std::get_if<proto::CreateRoom>(&request))
        membership_ = lobby.create(self, lobbyKey_, *create);
    else if (const auto* joinOrCreate = std::get_if<proto::JoinOrCreateRoom>(&request))
        membership_ = lobby.joinOrCreate(self, lobbyKey_, *joinOrCreate);
    else if (const auto* join = std::get_if<proto::JoinRoom>(&request))
        membership_ = lobby.join(self, lobbyKey_, join->name);
}

void Session::failNotInRoom(Operation operation) {
    deliver(makeFrame(
        proto::OperationFailed{operation, static_cast<std::int32_t>(proto::FailureCode::NotInRoom), "Not in a room"}));
}

void Session::onLeave() {
    if (!membership_) return failNotInRoom(Operation::LeaveRoom);
    context_.lobby.leave(*this, *membership_.room, true);
    membership_ = {};
}

void Session::onSetProperties(const proto::SetRoomProperties& request) {
    if (!membership_) return failNotInRoom(Operation::SetRoomProperties);
    context_.lobby.setProperties(*this, membership_, request.changes);
}

void Session::onRaiseEvent(const proto::RaiseEvent& request) {
    if (!membership_) return failNotInRoom(Operation::RaiseEvent);
    auto frame = makeFrame(proto::EventReceived{membership_.actor, request.code, request.content});
    context_.lobby.relay(*this, *membership_.room, frame);
}

// ---------------------------------------------------------------- delivery and closing

void Session::deliver(Frame frame) {
    bool schedule = false;
    bool overflow = false;
    bool partlySent = false;
    {
        std::lock_guard lock(queueMutex_);
        if (closing_ || socketClosed_) return;
        if (!writeScheduled_ && queue_.empty()) {
            // Nothing ahead of it: the kernel takes it now, unless the socket buffer is full.
            std::size_t sent = sendDirect(*frame);
            if (sent == frame->size()) return;
            if (sent > 0) {
                // Part of it is on the wire: the rest must follow whatever the queue limit says,
                // or the client would read the next frame from the middle of this one.
                frame = std::make_shared<const std::string>(frame->substr(sent));
                partlySent = true;
            }
        }
        if (!partlySent && queuedBytes_ + frame->size() > context_.config.maxQueuedBytes) {
            overflow = true;
        } else {
            queuedBytes_ += frame->size();
            queue_.push_back(std::move(frame));
            schedule = !std::exchange(writeScheduled_, true);
        }
    }
    if (overflow) closeWith(CloseCode::SlowConsumer, "the client does not read its frames fast enough");
    if (schedule) scheduleWrite();
}

void Session::closeWith(CloseCode code, const std::string& reason) {
    bool schedule = false;
    std::string who;
    {
        std::lock_guard lock(queueMutex_);
        if (closing_) return;
        who = logName_;
        closing_ = true;
        closingSince_ = Clock::now();
        // A closing frame goes out even past the queue limit: it is the last one.
        queue_.push_back(makeFrame(proto::Closing{static_cast<std::int32_t>(code), reason}));
        schedule = !std::exchange(writeScheduled_, true);
    }
    if (code != CloseCode::ServerShutdown) logClosing(who, reason);
    if (schedule) scheduleWrite();
    // The watchdog now waits for the grace time instead.
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->watchdogTimer_.cancel(); });
}

void Session::logClosing(const std::string& who, const std::string& reason) {
    if (!who.empty()) return spdlog::info("rooms: closing the connection of {}: {}", who, reason);
    auto heldBack = context_.unauthenticatedLog.admit(Clock::now());
    if (!heldBack) return;
    std::string claim = claimedUserId_.empty() ? "" : " claiming user " + claimedUserId_;
    spdlog::info("rooms: closing an unauthenticated connection{}: {}{}", claim, reason, heldBackNote(*heldBack));
}

std::size_t Session::sendDirect(const std::string& bytes) {
    // Caller holds queueMutex_, so the socket cannot close meanwhile. Errors are left to the
    // queued write, which meets them again and closes the session.
    ssize_t n = ::send(socket_.native_handle(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void Session::scheduleWrite() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->writeQueued(); });
}

void Session::writeQueued() {
    // Everything queued so far goes out in one gathered write; what comes meanwhile waits for the next.
    bool closeNow = false;
    {
        std::lock_guard lock(queueMutex_);
        writing_.assign(queue_.begin(), queue_.end());
        queue_.clear();
        if (writing_.empty()) {
            writeScheduled_ = false;
            closeNow = closing_;
        }
    }
    if (closed_) return;
    if (writing_.empty()) {
        if (closeNow) finishSending();
        return;
    }
    buffers_.clear();
    for (const auto& f : writing_) buffers_.emplace_back(f->data(), f->size());
    asio::async_write(socket_, buffers_, [self = shared_from_this()](asio::error_code ec, std::size_t bytes) {
        {
            std::lock_guard lock(self->queueMutex_);
            self->queuedBytes_ -= std::min(self->queuedBytes_, bytes);
        }
        self->writing_.clear();
        if (ec) return self->hardClose();
        self->writeQueued();
    });
}

void Session::finishSending() {
    // The closing frame is out: end our direction; the client's end or the grace time closes the rest.
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

void Session::hardClose() {
    if (closed_) return;
    closed_ = true;
    std::lock_guard lock(queueMutex_);
    socketClosed_ = true;
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    watchdogTimer_.cancel();
}

void Session::release() {
    // Runs once, when the reader stops: the other members learn at once that this player left.
    if (released_) return;
    released_ = true;
    if (membership_) context_.lobby.leave(*this, *membership_.room, false);
    membership_ = {};
    context_.registry.remove(this);
}

}  // namespace pool::services::rooms
