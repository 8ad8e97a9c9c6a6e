#pragma once
// The stakes and results of matches in rooms of a table, booked by the back-end's economy. The
// room service asks it service to service, on worker threads of its own, never on an I/O thread:
// a match starts (MatchStarted) only once both stakes are taken, or is refused (MatchRefused);
// it is paid out (MatchSettled) from what both devices report, or from the service's own record
// of who left. Every method but the constructor expects the caller to hold the room's mutex.

#include "Room.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pool::services {
class EconomyClient;
}

namespace pool::services::rooms {

class MatchStakes {
public:
    /// Null `economy`: no stakes (every match starts at once).
    explicit MatchStakes(std::unique_ptr<EconomyClient> economy, unsigned workers = 4);
    /// Finishes the calls already asked for, then stops.
    ~MatchStakes();
    MatchStakes(const MatchStakes&) = delete;
    MatchStakes& operator=(const MatchStakes&) = delete;

    /// Match `match` of the full room is to start: true when the stakes are being taken (the
    /// start or the refusal follows from a worker), false when the room has none to take.
    bool start(Room& room, std::int32_t match);
    /// A member's report of the winner.
    void report(Room& room, const std::string& player, const protocol::rooms::ReportResult& result);
    /// A member leaves the room for good: while the match is open, it loses it.
    void leaving(Room& room, const std::string& player);

private:
    void settle(Room& room, const std::string& winner);
    void refund(Room& room);
    void opened(const std::weak_ptr<Room>& room, const std::string& matchId, bool ok, const std::string& reason);
    void post(std::function<void(EconomyClient&)> job);
    void work();

    std::unique_ptr<EconomyClient> economy_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void(EconomyClient&)>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace pool::services::rooms
