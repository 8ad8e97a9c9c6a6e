#include "Room.h"

#include <algorithm>

namespace pool::services::rooms {

using protocol::rooms::FailureCode;
using protocol::rooms::Properties;

std::optional<FailureCode> Room::joinRefusal() const {
    if (!options_.open) return FailureCode::RoomClosed;
    if (isFull()) return FailureCode::RoomFull;
    return std::nullopt;
}

bool Room::matches(const Properties& expected) const {
    if (!options_.visible || joinRefusal()) return false;
    const auto& listed = options_.lobbyKeys;
    return std::all_of(expected.begin(), expected.end(), [&](const auto& entry) {
        if (std::find(listed.begin(), listed.end(), entry.first) == listed.end()) return false;
        auto it = options_.properties.find(entry.first);
        return it != options_.properties.end() && it->second == entry.second;
    });
}

bool Room::spansThreads() const {
    return std::any_of(members_.begin(), members_.end(), [&](const Member& m) { return m.peer->ioThread() != ioThread_; });
}

std::int32_t Room::add(PeerPtr peer) {
    if (nextActor_ == 1) ioThread_ = peer->ioThread();
    std::int32_t actor = nextActor_++;
    members_.push_back({actor, std::move(peer)});
    return actor;
}

std::optional<protocol::rooms::PlayerInfo> Room::remove(const Peer& peer) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.peer.get() == &peer; });
    if (it == members_.end()) return std::nullopt;
    protocol::rooms::PlayerInfo info{it->actor, it->peer->playerName()};
    members_.erase(it);
    return info;
}

bool Room::applyChanges(const Properties& changes, std::size_t maxProperties) {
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

bool Room::markLoaded(std::int32_t actor) {
    for (auto& m : members_)
        if (m.actor == actor) m.loaded = true;
    return isFull() && std::all_of(members_.begin(), members_.end(), [](const Member& m) { return m.loaded; });
}

std::int32_t Room::beginMatch() {
    for (auto& m : members_) m.loaded = false;
    return ++matchesStarted_;
}

protocol::rooms::RoomState Room::stateFor(std::int32_t localActor) const {
    protocol::rooms::RoomState state{name_, options_, {}, localActor, members_.empty() ? 0 : members_.front().actor};
    for (const auto& m : members_) state.players.push_back({m.actor, m.peer->playerName()});
    return state;
}

void Room::deliverToOthers(std::string_view frame, const Peer* except) const {
    for (const auto& m : members_)
        if (m.peer.get() != except) m.peer->deliver(frame);
}

}  // namespace pool::services::rooms
