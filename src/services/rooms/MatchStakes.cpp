/*
 * Books the stake of a room's match before it starts and settles or refunds it afterwards. The
 * entry points run under the room's mutex, change the room's stake state and queue the economy
 * call; worker threads make that call and then lock the room to tell its members the outcome. A
 * match passes from taken to open in opened(), then ends once, through settle() or refund(), both
 * of which clear the state first. Jobs hold the room weakly and carry their own copy of the match,
 * so a booking can finish after its room is gone.
 */
#include "MatchStakes.h"

#include "services/auth/SecretTokens.h"
#include "services/economyclient/EconomyClient.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace pool::services::rooms {

namespace proto = pool::protocol::rooms;

namespace {

std::string refusalText(const EconomyReply& reply) {
    if (reply.code == "NotEnoughCoins") return "A player cannot pay the stake";
    return "The stakes could not be taken: " + (reply.message.empty() ? reply.code : reply.message);
}

}  // namespace

// Without an economy no worker is started, and start() returns false before it queues anything.
MatchStakes::MatchStakes(std::unique_ptr<EconomyClient> economy, unsigned workers) : economy_(std::move(economy)) {
    if (!economy_) return;
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

MatchStakes::~MatchStakes() {
    {
        // Set under the mutex, or a worker that had just found nothing to do could miss the
        // wake-up and sleep on, leaving join() waiting forever.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void MatchStakes::post(std::function<void(EconomyClient&)> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void MatchStakes::work() {
    for (;;) {
        std::function<void(EconomyClient&)> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // The queue is tested, not the flag: with three jobs queued at shutdown, all three
            // still run. A job queued by another job runs too, because the worker that queued it
            // comes back here.
            if (jobs_.empty()) return;  // stopping, and every booking asked for is done
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with mutex_ released. Callers of post() hold a room's mutex while taking mutex_,
        // and jobs lock rooms and may post, so holding mutex_ here could deadlock.
        job(*economy_);
    }
}

bool MatchStakes::start(Room& room, std::int32_t match) {
    auto stake = room.tableStake();
    if (!economy_ || !stake) return false;
    auto& held = room.stake();
    if (held && held->open) refund(room);  // a rematch before the last match was reported
    StakeState state{match, randomToken(12), room.playerIds()};
    held = state;
    std::weak_ptr<Room> weak = room.shared_from_this();
    post([this, weak, state, stake = *stake](EconomyClient& economy) {
        // The room is not locked during this call, so a member may leave before the reply;
        // leaving() then marks the stake abandoned for opened() to find.
        auto reply = economy.openMatch(state.matchId, state.players, stake);
        opened(weak, state.matchId, reply.ok(), reply.ok() ? "" : refusalText(reply));
    });
    return true;
}

void MatchStakes::opened(const std::weak_ptr<Room>& weak, const std::string& matchId, bool ok,
                         const std::string& reason) {
    auto room = weak.lock();
    if (!room) {  // gone while the stakes were taken: they go back
        if (ok) post([matchId](EconomyClient& economy) { economy.refundMatch(matchId); });
        return;
    }
    std::lock_guard lock(room->mutex());
    auto& held = room->stake();
    if (!held || held->matchId != matchId) return;
    if (!ok) {
        spdlog::info("rooms: match {} of room {} refused: {}", held->match, room->name(), reason);
        room->deliverToOthers(makeFrame(proto::MatchRefused{held->match, reason}), nullptr);
        held.reset();
        return;
    }
    held->open = true;
    // A player left while the stake was being taken: it goes back, and no MatchStarted is sent.
    if (held->abandoned) return refund(*room);
    room->deliverToOthers(makeFrame(proto::MatchStarted{held->match}), nullptr);
}

void MatchStakes::report(Room& room, const std::string& player, const proto::ReportResult& result) {
    auto& held = room.stake();
    // Counts only the first report of each player, and only for the match that is open now.
    if (!held || !held->open || held->match != result.match || held->reports.count(player)) return;
    held->reports[player] = result.winner;
    if (held->reports.size() < held->players.size()) return;
    // With players A and B, two reports of A pay A. A and B each naming themselves, or both naming
    // an unseated C, lead to a refund.
    const std::string& first = held->reports.begin()->second;
    bool agreed = std::all_of(held->reports.begin(), held->reports.end(),
                              [&](const auto& entry) { return entry.second == first; });
    bool seated = std::find(held->players.begin(), held->players.end(), first) != held->players.end();
    if (agreed && seated) return settle(room, first);
    spdlog::info("rooms: the reports of match {} of room {} disagree; both stakes go back", held->match, room.name());
    refund(room);
}

void MatchStakes::leaving(Room& room, const std::string& player) {
    auto& held = room.stake();
    if (!held) return;
    if (!held->open) {
        held->abandoned = true;
        return;
    }
    // The one who stays wins, unless it had already named the leaver the winner.
    std::string stayer;
    // If A leaves a match of A and B, B is the stayer and wins, unless B's own report already
    // named A.
    for (const auto& p : held->players)
        if (p != player) stayer = p;
    auto conceded = held->reports.find(stayer);
    settle(room, conceded != held->reports.end() && conceded->second == player ? player : stayer);
}

void MatchStakes::settle(Room& room, const std::string& winner) {
    // Emptied before the job is queued, so a later report or departure finds no stake and cannot
    // book the match twice.
    StakeState state = std::move(*room.stake());
    room.stake().reset();
    std::weak_ptr<Room> weak = room.shared_from_this();
    post([weak, state, winner](EconomyClient& economy) {
        auto reply = economy.settleMatch(state.matchId, winner);
        if (!reply.ok()) spdlog::error("rooms: match {} was not paid out: {} {}", state.matchId, reply.code, reply.message);
        auto room = weak.lock();
        if (!room || !reply.ok()) return;
        std::lock_guard lock(room->mutex());
        room->deliverToOthers(makeFrame(proto::MatchSettled{state.match, state.matchId, winner}), nullptr);
    });
}

void MatchStakes::refund(Room& room) {
    StakeState state = std::move(*room.stake());
    room.stake().reset();
    std::weak_ptr<Room> weak = room.shared_from_this();
    post([weak, state](EconomyClient& economy) {
        auto reply = economy.refundMatch(state.matchId);
        if (!reply.ok()) spdlog::error("rooms: match {} was not refunded: {} {}", state.matchId, reply.code, reply.message);
        auto room = weak.lock();
        if (!room || !reply.ok()) return;
        std::lock_guard lock(room->mutex());
        // The empty winner tells the members that nobody was paid and the stakes went back.
        room->deliverToOthers(makeFrame(proto::MatchSettled{state.match, state.matchId, ""}), nullptr);
    });
}

}  // namespace pool::services::rooms
