/*
 * Keeps a room's seats, properties and match count, and answers whether a player may join or a
 * match may start. Seats stay in joining order, which decides the order of the player lists and
 * whose actor number leads the room state. Nothing here takes the room's mutex, so callers that
 * share a room must hold it. A match cycle runs from markLoaded() on each seat to beginMatch(),
 * which clears the marks for the next one.
 */
#include "Room.h"

#include "protocol/backend/EconomyProtocol.h"

#include <algorithm>

namespace pool::services::rooms {

using protocol::rooms::FailureCode;
using protocol::rooms::Properties;

std::optional<FailureCode> Room::joinRefusal() const {
    if (!options_.open) return FailureCode::RoomClosed;
    // A held seat turns newcomers away even when another seat is free, and is reported ahead of a
    // full room.
    if (hasHeldSeat()) return FailureCode::SeatHeld;
    if (isFull()) return FailureCode::RoomFull;
    return std::nullopt;
}

bool Room::matches(const Properties& expected) const {
    if (!options_.visible || joinRefusal()) return false;
    const auto& listed = options_.lobbyKeys;
    // An expected property must be both listed for the lobby and equal in value; one that is set
    // but unlisted does not match. An empty `expected` matches any visible room that can be
    // joined.
    return std::all_of(expected.begin(), expected.end(), [&](const auto& entry) {
        if (std::find(listed.begin(), listed.end(), entry.first) == listed.end()) return false;
        auto it = options_.properties.find(entry.first);
        return it != options_.properties.end() && it->second == entry.second;
    });
}

bool Room::spansThreads() const {
    return std::any_of(members_.begin(), members_.end(),
                       [&](const auto& seat) { return seat->peer() && seat->peer()->ioThread() != ioThread_; });
}

std::shared_ptr<Seat> Room::add(PeerPtr peer, std::string token, std::size_t maxReplayBytes) {
    // The first member's thread becomes the room's. It must be read before the next line moves
    // `peer` away.
    if (nextActor_ == 1) ioThread_ = peer->ioThread();
    auto seat = std::make_shared<Seat>(nextActor_++, std::move(peer), std::move(token), maxReplayBytes);
    members_.push_back(seat);
    return seat;
}

std::shared_ptr<Seat> Room::seatServedBy(const Peer& peer) const {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& seat) { return seat->isServedBy(peer); });
    return it == members_.end() ? nullptr : *it;
}

std::optional<protocol::rooms::PlayerInfo> Room::remove(const Seat& seat) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& s) { return s.get() == &seat; });
    if (it == members_.end()) return std::nullopt;
    // Copied before the erase, which may drop the last reference to the seat.
    protocol::rooms::PlayerInfo info{seat.actor(), seat.playerName()};
    members_.erase(it);
    return info;
}

std::shared_ptr<Seat> Room::seatWithToken(const std::string& token) const {
    // Compared without an early exit: the time taken must not tell how much of a guess was right.
    std::shared_ptr<Seat> found;
    for (const auto& seat : members_) {
        const std::string& own = seat->token();
        // A seat without a token is skipped, so an empty token finds no seat.
        if (own.empty() || own.size() != token.size()) continue;
        unsigned char difference = 0;
        for (std::size_t i = 0; i < own.size(); ++i) difference |= static_cast<unsigned char>(own[i] ^ token[i]);
        if (difference == 0) found = seat;
    }
    return found;
}

bool Room::hasHeldSeat() const {
    return std::any_of(members_.begin(), members_.end(), [](const auto& seat) { return seat->isHeld(); });
}

bool Room::applyChanges(const Properties& changes, std::size_t maxProperties) {
    // Works on a copy, so a refused change leaves the properties untouched. The limit applies to
    // the merged result: with a limit of 2 and a and b set, removing a while adding c passes.
    Properties merged = options_.properties;
    for (const auto& [key, value] : changes) {
        if (std::holds_alternative<std::monostate>(value))
            merged.erase(key);
        else
            merged[key] = value;
    }
    if (merged.size() > maxProperties) return false;
    options_.properties = std::move(merged);
    return true;
}

bool Room::markLoaded(Seat& seat) {
    seat.setLoaded(true);
    // Stays true for repeated calls until beginMatch() clears the marks, so the caller has to
    // begin the match on the first true.
    return isFull() && std::all_of(members_.begin(), members_.end(), [](const auto& s) { return s->hasLoaded(); });
}

std::optional<int> Room::tableStake() const {
    auto table = options_.properties.find("tbl");
    if (table == options_.properties.end()) return std::nullopt;
    // A "tbl" of any other type counts as no stake, and MatchStakes::start() then takes none.
    const auto* number = std::get_if<std::int32_t>(&table->second);
    if (!number) return std::nullopt;
    return protocol::economy::tableStake(*number);
}

std::vector<std::string> Room::playerIds() const {
    std::vector<std::string> ids;
    for (const auto& seat : members_) ids.push_back(seat->playerName());
    return ids;
}

std::int32_t Room::beginMatch() {
    for (auto& seat : members_) seat->setLoaded(false);
    return ++matchesStarted_;
}

protocol::rooms::RoomState Room::stateFor(std::int32_t localActor) const {
    // The last value is the actor number of the longest-seated member, or 0 in an empty room; it
    // passes to the next in line when that member is removed.
    protocol::rooms::RoomState state{name_, options_, {}, localActor, members_.empty() ? 0 : members_.front()->actor()};
    for (const auto& seat : members_) state.players.push_back({seat->actor(), seat->playerName()});
    return state;
}

void Room::deliverToOthers(std::string_view frame, const Peer* except) const {
    // A null `except` reaches every seat. Otherwise the seat is skipped by the connection serving
    // it, not by player name.
    for (const auto& seat : members_)
        if (!except || !seat->isServedBy(*except)) seat->deliver(frame);
}

}  // namespace pool::services::rooms
