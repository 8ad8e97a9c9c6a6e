// Sections: the registry, start, reading and the watchdog, moving to the room's thread, the
// frame handlers, delivery and closing.
#include "Session.h"

#include "protocol/rooms/RoomCodec.h"

#include <asio/post.hpp>
#include <spdlog/spdlog.h>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace pool::services::rooms {

namespace proto = protocol::rooms;
using proto::CloseCode;
using proto::Operation;

namespace {

// A flush buffer that grew this large for one slow moment is given back afterwards.
constexpr std::size_t kKeptBufferBytes = 64 * 1024;

}  // namespace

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

Session::Session(int socket, SessionContext& context, std::size_t thread)
    : context_(context),
      thread_(thread),
      socket_(socket),
      watchdogTimer_(std::in_place, ioContext(thread)),
      decoder_(context.config.wire.maxFrameBytes),
      limiter_(context.config.maxEventsPerSecond, context.config.frameBurst) {}

Session::~Session() {
    if (socket_ >= 0) ::close(socket_);
}

void Session::start() {
    auto self = shared_from_this();
    context_.registry.add(self);
    auto& io = ioContext(ioThread());
    // The generation is taken before reading starts: it may move the session at once.
    asio::post(io, [self, generation = watchdogGeneration_.load()] { self->onWatchdog(generation); });
    asio::post(io, [self] { self->beginReading(); });
    if (context_.registry.count() > context_.connectionCap)
        closeWith(CloseCode::ServerFull, "the room service has too many connections");
}

void Session::beginReading() {
    if (closed_) return;
    if (!poller().add(socket_, shared_from_this())) {
        spdlog::warn("rooms: cannot watch the connection of {}: {}", logName_, std::strerror(errno));
        return hardClose();
    }
    // Frames that came with a join, behind it, were left for this thread when the session moved.
    if (!released_ && !handleReadFrames()) return;
    readReady();
}

void Session::onReady(std::uint32_t events) {
    if (closed_) return;
    if ((events & EPOLLOUT) && writingRest_) continueWriting();
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) readReady();
}

void Session::readReady() {
    // The socket is watched edge-triggered: read until it is empty, which a short read shows.
    auto buffer = poller().readBuffer();
    while (!closed_) {
        ssize_t n = ::recv(socket_, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) return hardClose();  // the peer is gone: nothing more can be written either
        if (!released_) {  // once it stopped reading, what comes is dropped
            decoder_.feed({buffer.data(), static_cast<std::size_t>(n)});
            if (!handleReadFrames()) return;  // moved: the room's thread reads on
        }
        if (static_cast<std::size_t>(n) < buffer.size()) return;
    }
}

bool Session::handleReadFrames() {
    for (;;) {
        if (!handleFrames(Clock::now())) {
            // The other members learn at once that this player left. What the client sends after
            // the frame that closed it is read and dropped rather than left unread: closing a
            // socket with unread bytes resets the connection, and the reset can destroy the
            // closing frame before the client reads it. The client's end or the grace time closes it.
            release();
            return true;
        }
        if (!moveTo_) return true;
        if (moveToRoomThread()) return false;
        // The move was refused: the frames behind the join are handled here.
    }
}

bool Session::handleFrames(Clock::time_point now) {
    while (!moveTo_) {
        auto body = decoder_.next();
        if (!body) break;
        lastFrame_ = now;
        if (!handleBody(*body, now)) return false;
    }
    if (!decoder_.failed()) return true;
    closeWith(CloseCode::LimitExceeded, decoder_.error());
    return false;
}

bool Session::handleBody(std::string_view body, Clock::time_point now) {
    // The frames of a match: an event for the others of the room, passed on as it came, and the
    // keep-alive, answered without the codec.
    if (membership_) {
        if (auto event = proto::readRawEvent(body, context_.config.wire)) {
            if (!allowFrame(now)) return false;
            relayRaw(*event);
            return !closing_;
        }
    }
    if (authenticated_) {
        if (auto token = proto::readPing(body)) {
            if (!allowFrame(now)) return false;
            frameScratch_.clear();
            proto::appendPong(frameScratch_, *token);
            deliver(frameScratch_);
            return !closing_;
        }
    }
    auto decoded = proto::decodeBody(body, context_.config.wire);
    if (!decoded) {
        closeWith(decoded.overLimit ? CloseCode::LimitExceeded : CloseCode::ProtocolError, decoded.error);
        return false;
    }
    if (!allowFrame(now)) return false;
    handle(*decoded.message);
    return !closing_;
}

bool Session::allowFrame(Clock::time_point now) {
    // Pings count too: answering a flood of them costs as much as relaying one. The client pings
    // only after a second without sending, far inside the limit.
    if (limiter_.allow(std::chrono::duration<double>(now.time_since_epoch()).count())) return true;
    closeWith(CloseCode::TooManyEvents,
              "more than " + std::to_string(static_cast<int>(context_.config.maxEventsPerSecond)) +
                  " frames per second, past a burst of " + std::to_string(static_cast<int>(context_.config.frameBurst)));
    return false;
}

void Session::relayRaw(const proto::RawEvent& event) {
    frameScratch_.clear();
    proto::appendEventReceived(frameScratch_, membership_.actor, event);
    context_.lobby.relay(*this, membership_, frameScratch_);
}

void Session::armWatchdog() {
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
            if (closing) {
                hardClose();
            } else {
                closeWith(CloseCode::Timeout, authenticated_ ? "no frame within the read timeout"
                                                             : "no hello within the time limit");
                release();  // the room learns now, not once the closing frame is out
            }
            continue;
        }
        watchdogTimer_->expires_at(deadline);
        watchdogTimer_->async_wait([self = shared_from_this(), generation = watchdogGeneration_.load()](asio::error_code) {
            self->onWatchdog(generation);
        });
        return;
    }
}

void Session::onWatchdog(unsigned generation) {
    // Each move starts a generation on the new thread. A wait of the timer the session left behind,
    // or a start posted to a thread it left again at once, ends here on the old thread, and is dropped.
    if (generation == watchdogGeneration_.load()) armWatchdog();
}

void Session::cancelWatchdog() { watchdogTimer_->cancel(); }

// ---------------------------------------------------------------- moving to the room's thread

bool Session::moveToRoomThread() {
    // Runs on the session's thread between two reads: frames received behind the join stay in the
    // decoder for the new thread. A flush waiting for the client to read keeps the session here
    // (the relay still works across threads, at the cost of a hand-over).
    std::size_t target = *std::exchange(moveTo_, std::nullopt);
    if (writingRest_ || closed_ || closing_) return false;
    poller().remove(socket_, this);
    unsigned generation = ++watchdogGeneration_;
    watchdogTimer_.emplace(ioContext(target));  // the old wait ends as cancelled on this thread and is ignored
    // From here on posts go to the new thread; handlers already posted here follow it there. The
    // new thread may move the session on at once: nothing of it is touched here after the posts.
    thread_.store(target, std::memory_order_release);
    auto self = shared_from_this();
    asio::io_context& io = ioContext(target);
    asio::post(io, [self, generation] { self->onWatchdog(generation); });
    asio::post(io, [self] { self->beginReading(); });
    return true;
}

bool Session::onOwnThread() const { return ioContext(ioThread()).get_executor().running_in_this_thread(); }

void Session::postToOwnThread(void (Session::*member)()) {
    asio::post(ioContext(ioThread()), [self = shared_from_this(), member] {
        if (!self->onOwnThread()) return self->postToOwnThread(member);
        (self.get()->*member)();
    });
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
                                 std::is_same_v<T, proto::JoinOrCreateRoom> || std::is_same_v<T, proto::JoinRoom> ||
                                 std::is_same_v<T, proto::JoinRandomOrCreateRoom>) {
                onJoin(message);
            } else if constexpr (std::is_same_v<T, proto::LeaveRoom>) {
                onLeave();
            } else if constexpr (std::is_same_v<T, proto::SetRoomProperties>) {
                onSetProperties(m);
            } else if constexpr (std::is_same_v<T, proto::RaiseEvent>) {
                onRaiseEvent(m);
            } else if constexpr (std::is_same_v<T, proto::MatchLoaded>) {
                onMatchLoaded();
            } else if constexpr (std::is_same_v<T, proto::ReportResult>) {
                if (!membership_) return failNotInRoom(Operation::ReportResult);
                context_.lobby.reportResult(*this, membership_, m);
            } else if constexpr (std::is_same_v<T, proto::Ping>) {
                deliver(makeFrame(proto::Pong{m.token}));
            } else if constexpr (std::is_same_v<T, proto::HoldSeats>) {
                onHoldSeats();
            } else if constexpr (std::is_same_v<T, proto::ResumeSeat>) {
                onResume(m);
            } else if constexpr (std::is_same_v<T, proto::Ack>) {
                onAck(m);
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
    auto claims = context_.tokens.verify(token->second, hello.applicationId, context_.clock.nowSeconds());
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
    else if (const auto* search = std::get_if<proto::JoinRandomOrCreateRoom>(&request))
        membership_ = lobby.joinRandomOrCreate(self, lobbyKey_, *search);
    if (membership_ && membership_.room->ioThread() != ioThread()) moveTo_ = membership_.room->ioThread();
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

void Session::onMatchLoaded() {
    if (!membership_) return failNotInRoom(Operation::MatchLoaded);
    context_.lobby.markLoaded(*this, membership_);
}

void Session::onRaiseEvent(const proto::RaiseEvent& request) {
    // Events in unusual encodings come here; the usual ones are passed through by relayRaw().
    if (!membership_) return failNotInRoom(Operation::RaiseEvent);
    context_.lobby.relay(*this, membership_, makeFrame(proto::EventReceived{membership_.actor, request.code, request.content}));
}

void Session::onHoldSeats() {
    holdsSeats_.store(true, std::memory_order_release);
    deliver(makeFrame(proto::SeatsHeld{static_cast<std::uint32_t>(context_.config.seatGrace.count())}));
}

void Session::onResume(const proto::ResumeSeat& request) {
    if (membership_) {
        deliver(makeFrame(proto::ResumeRefused{static_cast<std::int32_t>(proto::ResumeRefusal::AlreadyInRoom),
                                               "Already in a room"}));
        return;
    }
    membership_ = context_.lobby.resume(shared_from_this(), lobbyKey_, request);
    if (!membership_) return;
    spdlog::info("rooms: {} resumed its seat in room {}", userId_, membership_.room->name());
    if (membership_.room->ioThread() != ioThread()) moveTo_ = membership_.room->ioThread();
}

void Session::onAck(const proto::Ack& ack) {
    // Outside a room nothing is kept: the answer says nothing was handled.
    std::uint32_t handled = membership_ ? context_.lobby.acknowledge(*this, membership_, ack.received) : 0;
    deliver(makeFrame(proto::Acked{handled}));
}

void Session::seatTakenOver() {
    closeWith(CloseCode::SeatResumedElsewhere, "the seat was resumed on a newer connection");
}

// ---------------------------------------------------------------- delivery and closing

void Session::deliver(std::string_view frame) {
    bool post = false;
    bool overflow = false;
    {
        std::lock_guard lock(queueMutex_);
        if (closing_) return;
        if (pending_.size() + inFlightBytes_ + frame.size() > context_.config.maxQueuedBytes) {
            overflow = true;
        } else {
            pending_.append(frame);
            post = !std::exchange(flushPosted_, true);
        }
    }
    if (overflow) closeWith(CloseCode::SlowConsumer, "the client does not read its frames fast enough");
    if (post) postFlush();
}

void Session::closeWith(CloseCode code, const std::string& reason) {
    bool post = false;
    std::string who;
    {
        std::lock_guard lock(queueMutex_);
        if (closing_) return;
        who = logName_;
        closing_ = true;
        closingSince_ = Clock::now();
        // A closing frame goes out even past the queue limit: it is the last one.
        pending_ += makeFrame(proto::Closing{static_cast<std::int32_t>(code), reason});
        post = !std::exchange(flushPosted_, true);
    }
    if (code != CloseCode::ServerShutdown) logClosing(who, reason);
    if (post) postFlush();
    // The watchdog now waits for the grace time instead.
    postToOwnThread(&Session::cancelWatchdog);
}

void Session::logClosing(const std::string& who, const std::string& reason) {
    if (!who.empty()) return spdlog::info("rooms: closing the connection of {}: {}", who, reason);
    auto heldBack = context_.unauthenticatedLog.admit(Clock::now());
    if (!heldBack) return;
    std::string claim = claimedUserId_.empty() ? "" : " claiming user " + claimedUserId_;
    spdlog::info("rooms: closing an unauthenticated connection{}: {}{}", claim, reason, heldBackNote(*heldBack));
}

void Session::postFlush() {
    // The flush runs on the session's own thread after what that thread has ready now, so the
    // frames other sessions deliver meanwhile go out with it.
    postToOwnThread(&Session::flush);
}

void Session::flush() {
    // Everything queued so far goes out in one send; what comes meanwhile waits for the next flush.
    if (closed_) return;
    bool finished = false;
    {
        std::lock_guard lock(queueMutex_);
        writing_.clear();
        if (writing_.capacity() > kKeptBufferBytes) writing_.shrink_to_fit();
        if (pending_.empty()) {
            flushPosted_ = false;
            inFlightBytes_ = 0;
            finished = closing_;
        } else {
            writing_.swap(pending_);
            inFlightBytes_ = writing_.size();
        }
    }
    if (writing_.empty()) {
        if (finished) finishSending();
        return;
    }
    ssize_t n = ::send(socket_, writing_.data(), writing_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return hardClose();
    auto sent = static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    if (sent < writing_.size()) return writeRest(sent);  // the socket buffer is full: wait until the client reads
    if (moreToFlush()) postFlush();
}

bool Session::moreToFlush() {
    // Ends the flush when nothing came meanwhile, without another turn of the thread's queue.
    std::lock_guard lock(queueMutex_);
    inFlightBytes_ = 0;
    if (!pending_.empty() || closing_) return true;
    flushPosted_ = false;
    return false;
}

void Session::writeRest(std::size_t offset) {
    // The poller says when the client has read enough for the rest (the socket turns writable).
    writingRest_ = true;
    writeOffset_ = offset;
}

void Session::continueWriting() {
    while (writeOffset_ < writing_.size()) {
        ssize_t n = ::send(socket_, writing_.data() + writeOffset_, writing_.size() - writeOffset_, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0) return hardClose();
        writeOffset_ += static_cast<std::size_t>(n);
    }
    writingRest_ = false;
    flush();
}

void Session::finishSending() {
    // The closing frame is out: end our direction; the client's end or the grace time closes the rest.
    if (socket_ >= 0) ::shutdown(socket_, SHUT_WR);
}

void Session::hardClose() {
    if (closed_) return;
    closed_ = true;
    {
        std::lock_guard lock(queueMutex_);
        closing_ = true;
    }
    poller().remove(socket_, this);
    ::shutdown(socket_, SHUT_RDWR);
    ::close(std::exchange(socket_, -1));
    watchdogTimer_->cancel();
    release();
}

void Session::release() {
    // Runs once, when the reader stops or the connection closes.
    if (released_) return;
    released_ = true;
    if (membership_) context_.lobby.drop(*this, membership_);
    membership_ = {};
    context_.registry.remove(this);
}

}  // namespace pool::services::rooms
