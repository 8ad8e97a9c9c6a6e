/*
 * Keeps the rooms of each lobby and moves players into, out of and back into their seats. Two
 * levels of lock protect this: mutex_ guards the maps of rooms and the held and given-up seats,
 * and each room's own mutex guards its members and properties. Where both are needed, mutex_ is
 * taken first; traffic inside a room takes the room's mutex alone. A dropped connection may leave
 * its seat held, after which either resume gives it to a new connection or expireHeldSeats removes
 * it. An empty Membership means the player did not get in.
 */
#include "Lobby.h"

#include "services/auth/SecretTokens.h"

#include <cstdio>

namespace pool::services::rooms {

namespace proto = protocol::rooms;
using proto::FailureCode;
using proto::Operation;

namespace {

const char* refusalMessage(FailureCode code) { return code == FailureCode::RoomFull ? "Room full" : "Room closed"; }

// Seat tokens remembered after their seat was given up: a player coming back after hours only
// hears "no such seat".
constexpr std::size_t kRememberedGivenUp = 4096;

}  // namespace

Lobby::Lobby(int maxPlayersPerRoom, std::size_t maxProperties, SeatSettings seats, MatchStakes* stakes)
    : maxPlayersPerRoom_(maxPlayersPerRoom),
      maxProperties_(maxProperties),
      seats_(seats),
      stakes_(stakes),
      names_(std::random_device{}()) {}

void Lobby::fail(const PeerPtr& peer, Operation operation, FailureCode code, std::string message) {
    peer->deliver(makeFrame(proto::OperationFailed{operation, static_cast<std::int32_t>(code), std::move(message)}));
}

Membership Lobby::enter(const PeerPtr& peer, const std::shared_ptr<Room>& room, bool created) {
    // Caller holds room->mutex(): the new member's RoomJoined is queued before any later event.
    bool holds = peer->holdsSeats() && seats_.grace.count() > 0;
    // The token stays empty when the peer does not hold seats or the grace time is zero. The seat
    // is added before anything is sent because the messages below need its actor number.
    auto seat = room->add(peer, holds ? newResumeToken() : std::string(), seats_.maxReplayBytes);
    std::int32_t actor = seat->actor();
    if (created) peer->deliver(makeFrame(proto::RoomCreated{room->name()}));
    peer->deliver(makeFrame(proto::RoomJoined{room->stateFor(actor)}));
    if (holds) peer->deliver(makeFrame(proto::SeatGranted{seat->token()}));
    // The newcomer is left out, as RoomJoined already gave it the room's state.
    room->deliverToOthers(makeFrame(proto::PlayerEntered{{actor, peer->playerName()}}), peer.get());
    return {room, actor, seat};
}

Membership Lobby::enterExisting(const PeerPtr& peer, const std::shared_ptr<Room>& room, Operation operation) {
    // The refusal check and the entry share one hold of the room's lock, so the room cannot fill
    // or close in between. The callers already hold mutex_.
    std::lock_guard roomLock(room->mutex());
    if (auto refusal = room->joinRefusal()) {
        fail(peer, operation, *refusal, refusalMessage(*refusal));
        return {};
    }
    return enter(peer, room, false);
}

// Needs mutex_ held. It sends nothing when no room fits, because the callers differ: joinRandom
// reports a failure, while joinRandomOrCreate goes on to create a room.
Membership Lobby::joinOldestMatch(const PeerPtr& peer, const std::string& lobbyKey, const proto::Properties& expected) {
    auto lobby = lobbies_.find(lobbyKey);
    if (lobby == lobbies_.end()) return {};
    for (const auto& [age, room] : lobby->second.byAge) {
        std::lock_guard roomLock(room->mutex());
        if (room->matches(expected)) return enter(peer, room, false);
    }
    return {};
}

Membership Lobby::joinRandom(const PeerPtr& peer, const std::string& lobbyKey, const proto::Properties& expected) {
    {
        std::lock_guard lock(mutex_);
        if (Membership joined = joinOldestMatch(peer, lobbyKey, expected)) return joined;
    }
    fail(peer, Operation::JoinRandomRoom, FailureCode::NoMatchFound, "No match found");
    return {};
}

Membership Lobby::joinRandomOrCreate(const PeerPtr& peer, const std::string& lobbyKey,
                                     const proto::JoinRandomOrCreateRoom& request) {
    // One hold of mutex_ covers both the search and the creation, so of two players asking at the
    // same moment the second can find the first one's room instead of making another.
    std::lock_guard lock(mutex_);
    if (Membership joined = joinOldestMatch(peer, lobbyKey, request.expected)) return joined;
    return createLocked(peer, lobbyKey, "", request.options, Operation::JoinRandomOrCreateRoom);
}

// Also normalises the options it accepts. With a limit of 8, maxPlayers of -1 or 9 is refused, 0
// becomes 8 and 4 stays as it is.
std::optional<std::string> Lobby::optionsProblem(proto::RoomOptions& options) const {
    if (options.maxPlayers < 0 || options.maxPlayers > maxPlayersPerRoom_)
        return "max players must be 0.." + std::to_string(maxPlayersPerRoom_);
    if (options.maxPlayers == 0) options.maxPlayers = maxPlayersPerRoom_;
    if (options.lobbyKeys.size() > maxProperties_) return "too many lobby-listed properties";
    for (auto it = options.properties.begin(); it != options.properties.end();) {
        // A none value means "no such property", as in a property change.
        it = std::holds_alternative<std::monostate>(it->second) ? options.properties.erase(it) : std::next(it);
    }
    return std::nullopt;
}

std::string Lobby::uniqueName(const RoomsOfLobby& rooms) {
    for (;;) {
        // Sixteen hex digits and the closing zero: 255 is written as 00000000000000ff. A name has
        // to be unique only within its lobby, and the caller's hold of mutex_ keeps it free until
        // the room is stored.
        char name[17];
        std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(names_()));
        if (!rooms.byName.contains(name)) return name;
    }
}

Membership Lobby::createLocked(const PeerPtr& peer, const std::string& lobbyKey, std::string name,
                               proto::RoomOptions options, Operation operation) {
    // Checked before lobbies_ is indexed, which creates a missing entry, so refused options leave
    // no empty lobby behind. A name clash below can only happen in a lobby that already has rooms.
    if (auto problem = optionsProblem(options)) {
        fail(peer, operation, FailureCode::InvalidOptions, *problem);
        return {};
    }
    auto& rooms = lobbies_[lobbyKey];
    if (name.empty()) name = uniqueName(rooms);
    if (rooms.byName.contains(name)) {
        fail(peer, operation, FailureCode::RoomExists, "A room with this name exists");
        return {};
    }
    auto room = std::make_shared<Room>(lobbyKey, name, std::move(options));
    std::uint64_t age = nextAge_++;
    // These three maps describe the same room and must change together; erase undoes all of them.
    rooms.byName.emplace(name, room);
    rooms.byAge.emplace(age, room);
    ages_.emplace(room.get(), age);
    std::lock_guard roomLock(room->mutex());
    return enter(peer, room, true);
}

Membership Lobby::create(const PeerPtr& peer, const std::string& lobbyKey, const proto::CreateRoom& request) {
    std::lock_guard lock(mutex_);
    return createLocked(peer, lobbyKey, request.name, request.options, Operation::CreateRoom);
}

Membership Lobby::joinOrCreate(const PeerPtr& peer, const std::string& lobbyKey,
                               const proto::JoinOrCreateRoom& request) {
    // createLocked would make up a random name for an empty one, so it is refused here.
    if (request.name.empty()) {
        fail(peer, Operation::JoinOrCreateRoom, FailureCode::InvalidOptions, "A room name is required");
        return {};
    }
    std::lock_guard lock(mutex_);
    auto lobby = lobbies_.find(lobbyKey);
    // The lookup and what follows run under one lock, so a room found here cannot be erased before
    // it is entered, nor can another player create the name first.
    if (lobby == lobbies_.end() || !lobby->second.byName.contains(request.name))
        return createLocked(peer, lobbyKey, request.name, request.options, Operation::JoinOrCreateRoom);
    return enterExisting(peer, lobby->second.byName.at(request.name), Operation::JoinOrCreateRoom);
}

Membership Lobby::join(const PeerPtr& peer, const std::string& lobbyKey, const std::string& name) {
    std::lock_guard lock(mutex_);
    auto lobby = lobbies_.find(lobbyKey);
    if (lobby == lobbies_.end() || !lobby->second.byName.contains(name)) {
        fail(peer, Operation::JoinRoom, FailureCode::RoomNotFound, "Room does not exist");
        return {};
    }
    return enterExisting(peer, lobby->second.byName.at(name), Operation::JoinRoom);
}

void Lobby::leave(Peer& peer, Room& room, bool tellLeaver) {
    std::lock_guard lock(mutex_);
    leaveLocked(peer, room, tellLeaver);
}

void Lobby::leaveLocked(Peer& peer, Room& room, bool tellLeaver) {
    std::unique_lock roomLock(room.mutex());
    // A peer that no longer serves a seat here changes nothing and gets no RoomLeft, so leaving
    // twice has no further effect.
    auto seat = room.seatServedBy(peer);
    if (!seat) return;
    removeSeat(room, *seat, roomLock);
    // Queued after PlayerLeft went to the others, but the leaver's own queue is what orders its view.
    if (tellLeaver) peer.deliver(makeFrame(proto::RoomLeft{}));
}

// Called for a connection that ended without leaving. The seat is removed at once if it does not
// hold across drops; otherwise the others hear PlayerHeld and the seat waits for its player until
// the grace time is over.
void Lobby::drop(Peer& peer, const Membership& where) {
    std::lock_guard lock(mutex_);
    std::unique_lock roomLock(where.room->mutex());
    Seat& seat = *where.seat;
    if (!seat.isServedBy(peer)) return;  // a newer connection has the seat
    if (!seat.holdsAcrossDrops()) {
        // leaveLocked locks the room itself, and a std::mutex must not be locked twice by one
        // thread. mutex_ stays held meanwhile, so the room cannot be erased in the gap.
        roomLock.unlock();
        return leaveLocked(peer, *where.room, false);
    }
    where.room->deliverToOthers(makeFrame(proto::PlayerHeld{{seat.actor(), seat.playerName()}}), &peer);
    seat.hold(Clock::now() + seats_.grace);
    held_.push_back({where.room, where.seat});
}

Membership Lobby::resume(const PeerPtr& peer, const std::string& lobbyKey, const proto::ResumeSeat& request) {
    auto refuse = [&](proto::ResumeRefusal code, const char* message) {
        peer->deliver(makeFrame(proto::ResumeRefused{static_cast<std::int32_t>(code), message}));
        return Membership{};
    };
    std::lock_guard lock(mutex_);
    // Used for a missing room as well as a missing seat, since a room disappears with its last
    // seat. The remembered tokens tell a player who came back too late from one whose token is
    // unknown.
    auto seatGone = [&] {
        if (givenUpSet_.contains(request.token))
            return refuse(proto::ResumeRefusal::SeatGivenUp, "The seat was given up: its grace time is over");
        return refuse(proto::ResumeRefusal::NoSuchSeat, "No such seat");
    };
    auto room = findRoom(lobbyKey, request.room);
    if (!room) return seatGone();
    std::unique_lock roomLock(room->mutex());
    auto seat = room->seatWithToken(request.token);
    if (!seat) return seatGone();
    // The token alone is not enough: the player's name must match the seat's too.
    if (seat->playerName() != peer->playerName()) return refuse(proto::ResumeRefusal::NotYourSeat, "Not your seat");
    if (!seat->canReplayAfter(request.received)) {
        // The player can never catch up with this seat: it is given up now rather than at the grace's end.
        removeSeat(*room, *seat, roomLock);
        return refuse(proto::ResumeRefusal::MissedTooMuch, "The frames missed are no longer kept");
    }
    // Noted before resumeOn changes the seat. The others get PlayerBack only if drop told them
    // PlayerHeld; taking over from a connection still in place is not announced to them.
    bool wasHeld = seat->isHeld();
    if (!wasHeld) seat->peer()->seatTakenOver();  // the old connection has not noticed its end yet
    peer->deliver(makeFrame(proto::SeatResumed{room->stateFor(seat->actor()), seat->handled()}));
    seat->resumeOn(peer, request.received);
    if (wasHeld) room->deliverToOthers(makeFrame(proto::PlayerBack{{seat->actor(), seat->playerName()}}), peer.get());
    return {room, seat->actor(), seat};
}

// Returns the seat's handled count in either case, but a connection that has lost the seat cannot
// move its acknowledgement forward.
std::uint32_t Lobby::acknowledge(const Peer& peer, const Membership& where, std::uint32_t received) {
    std::lock_guard roomLock(where.room->mutex());
    if (where.seat->isServedBy(peer)) where.seat->acknowledge(received);
    return where.seat->handled();
}

// Has to be called regularly, as nothing else ends a held seat whose player stays away. resume
// does not touch held_, so entries of players who came back are cleared out here, as are those
// whose room or seat no longer exists.
void Lobby::expireHeldSeats(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();) {
        auto room = it->room.lock();
        auto seat = it->seat.lock();
        bool done = !room || !seat;
        if (!done) {
            // The shared pointer to the room is declared outside this block, so the mutex outlives
            // the lock even when removeSeat erases the room from the maps.
            std::unique_lock roomLock(room->mutex());
            if (!seat->isHeld()) {
                done = true;  // back
            } else if (now >= seat->heldUntil()) {
                removeSeat(*room, *seat, roomLock);
                done = true;
            }
        }
        it = done ? held_.erase(it) : std::next(it);
    }
}

void Lobby::rememberGivenUp(const std::string& token) {
    // The set answers lookups and the queue keeps the order, so both must hold the same tokens.
    // Once 4096 are stored, a new token pushes out the oldest; a repeated one changes nothing.
    if (!givenUpSet_.insert(token).second) return;
    givenUp_.push_back(token);
    if (givenUp_.size() <= kRememberedGivenUp) return;
    givenUpSet_.erase(givenUp_.front());
    givenUp_.pop_front();
}

// Needs mutex_ and the room's lock, and releases the latter once the seat is removed, so callers
// must not rely on the room's state afterwards. Only a held seat's token is remembered as given
// up.
void Lobby::removeSeat(Room& room, const Seat& seat, std::unique_lock<std::mutex>& roomLock) {
    if (seat.isHeld()) rememberGivenUp(seat.token());
    // Runs while the player is still a member of the room, before remove takes the seat away.
    if (stakes_) stakes_->leaving(room, seat.playerName());  // a leaver loses the match it staked on
    auto info = room.remove(seat);
    if (!info) return;
    room.deliverToOthers(makeFrame(proto::PlayerLeft{*info}), nullptr);
    bool empty = room.isEmpty();
    // Must come before erase, which may destroy the room and the mutex inside it.
    roomLock.unlock();
    if (empty) erase(room);
}

// 128 bits from the system's entropy, safe from any thread: a resume token must not be guessable.
std::string Lobby::newResumeToken() { return randomHexToken(16); }

// Needs mutex_ held. The returned pointer shares ownership, so the room stays alive for the caller
// even if it is erased from the maps.
std::shared_ptr<Room> Lobby::findRoom(const std::string& lobbyKey, const std::string& name) const {
    auto lobby = lobbies_.find(lobbyKey);
    if (lobby == lobbies_.end()) return nullptr;
    auto room = lobby->second.byName.find(name);
    return room == lobby->second.byName.end() ? nullptr : room->second;
}

void Lobby::erase(const Room& room) {
    // Caller holds mutex_; the room is empty, so no member can reach it any more.
    auto age = ages_.find(&room);
    // A room that clear has already taken out of the maps ends here.
    if (age == ages_.end()) return;
    // Copied because the room may be gone by the time the lobby's key is needed in the last line.
    std::string lobbyKey = room.lobbyKey();
    std::string name = room.name();
    auto& rooms = lobbies_[lobbyKey];
    rooms.byAge.erase(age->second);
    // The map is keyed by the room's address. An entry left behind could belong to a later room at
    // the same address, whose own age emplace would then not store.
    ages_.erase(age);
    rooms.byName.erase(name);  // may destroy the room: touch it no more
    if (rooms.byName.empty()) lobbies_.erase(lobbyKey);
}

// The change counts as handled even when it is refused. An accepted one is sent to every member
// including the sender, unlike a relayed frame.
void Lobby::setProperties(Peer& peer, const Membership& where, const proto::Properties& changes) {
    std::lock_guard roomLock(where.room->mutex());  // matching reads properties under this lock too
    if (!where.seat->isServedBy(peer)) return;
    where.seat->countHandled();
    if (!where.room->applyChanges(changes, maxProperties_)) {
        peer.deliver(makeFrame(proto::OperationFailed{
            Operation::SetRoomProperties, static_cast<std::int32_t>(FailureCode::InvalidOptions), "Too many room properties"}));
        return;
    }
    where.room->deliverToOthers(makeFrame(proto::RoomPropertiesChanged{where.actor, changes}), nullptr);
}

void Lobby::markLoaded(const Peer& peer, const Membership& where) {
    std::lock_guard roomLock(where.room->mutex());
    if (!where.seat->isServedBy(peer)) return;  // what the replaced connection still sends is dropped
    where.seat->countHandled();
    // The start is decided and carried out under the same room lock, so no other member's message
    // comes between.
    if (where.room->markLoaded(*where.seat)) startMatch(*where.room);
}

// Needs the room's lock. Without stakes, or when their start returns false, MatchStarted goes to
// all members at once.
void Lobby::startMatch(Room& room) {
    std::int32_t match = room.beginMatch();
    if (stakes_ && stakes_->start(room, match)) return;  // MatchStarted once the stakes are taken
    room.deliverToOthers(makeFrame(proto::MatchStarted{match}), nullptr);
}

void Lobby::reportResult(const Peer& peer, const Membership& where, const proto::ReportResult& result) {
    std::lock_guard roomLock(where.room->mutex());
    if (!where.seat->isServedBy(peer)) return;  // what the replaced connection still sends is dropped
    where.seat->countHandled();
    // Without stakes a report is counted as handled and has no other effect here.
    if (stakes_) stakes_->report(*where.room, where.seat->playerName(), result);
}

void Lobby::relay(const Peer& sender, const Membership& where, std::string_view frame) {
    // Only the room's lock is taken, so frames in one room do not wait for other rooms or for work
    // on the lobby's maps.
    std::lock_guard roomLock(where.room->mutex());
    if (!where.seat->isServedBy(sender)) return;  // what the replaced connection still sends is dropped
    where.seat->countHandled();
    where.room->deliverToOthers(frame, &sender);
}

std::size_t Lobby::roomCount() const {
    std::lock_guard lock(mutex_);
    // ages_ has one entry per room across all lobbies, so no walk through them is needed.
    return ages_.size();
}

std::size_t Lobby::roomsSpanningThreads() const {
    std::lock_guard lock(mutex_);
    std::size_t spanning = 0;
    for (const auto& [key, rooms] : lobbies_) {
        for (const auto& [name, room] : rooms.byName) {
            // Each room is locked only while it is looked at, but mutex_ is held for the whole
            // walk, so joins and leaves wait for it.
            std::lock_guard roomLock(room->mutex());
            spanning += room->spansThreads() ? 1 : 0;
        }
    }
    return spanning;
}

void Lobby::clear() {
    std::lock_guard lock(mutex_);
    for (auto& [key, rooms] : lobbies_) {
        for (auto& [name, room] : rooms.byName) {
            std::lock_guard roomLock(room->mutex());
            // Emptying the maps alone would not be enough, since a Membership kept elsewhere
            // shares ownership of its room. The members are therefore dropped explicitly first.
            room->dropMembers();
        }
    }
    lobbies_.clear();
    ages_.clear();
    held_.clear();
    givenUp_.clear();
    givenUpSet_.clear();
}

}  // namespace pool::services::rooms
