#pragma once
// A headless online game (`pool --headless --demo --online`) run as a process of its own against
// the test's pool-server: what it printed and logged, read back from its files. The waits poll
// those files against a generous guard: a guard that runs out fails the test, it never decides a
// verdict.

#include "support/GameProcess.h"

#include <spdlog/sinks/base_sink.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pool::game::testing {

class OnlineGame {
  public:
    OnlineGame() = default;

    /// Starts the online demo at `table` against `server`, with `extra` arguments after the usual ones.
    void start(pool::testing::TestPoolServer& server, int table, const std::vector<std::string>& extra = {});
    /// The same, reaching the room service through `roomsPort` (a fault proxy's) instead.
    void startThrough(pool::testing::TestPoolServer& server, std::uint16_t roomsPort, int table,
                      const std::vector<std::string>& extra = {});
    /// SIGSTOP and SIGCONT: the process freezes as a laptop lid or a debugger would, then goes on.
    void freeze() { process_.signal(SIGSTOP); }
    void thaw() { process_.signal(SIGCONT); }
    /// Waits for the exit; its code (128 + the signal when a signal ended it).
    int finish() { return process_.wait(); }
    bool running() { return process_.running(); }
    /// SIGTERM, and SIGKILL when it has not gone a few seconds later.
    void stop();
    /// SIGKILL, as when the player's device dies.
    void kill() { process_.signal(SIGKILL); }

    /// The JSON lines the game printed whose "event" is `event`.
    std::vector<nlohmann::json> lines(const std::string& event) const;
    /// A "message" line with exactly this text was printed.
    bool printedMessage(const std::string& text) const;
    /// How many times the log holds these words.
    int logCount(const std::string& words) const;
    bool logSays(const std::string& words) const { return logCount(words) > 0; }
    /// The last lines of the log, without the ad network's retries (no ads service runs in tests).
    std::string tail() const;
    /// The last JSON lines it printed (its match so far).
    std::string outputTail() const;
    /// Both tails, headed by `name`, for a failure's message.
    std::string report(const std::string& name) const;
    /// The visible name the game chose for its guest (kept in its preferences).
    std::string guestName() const;

  private:
    pool::testing::GameProcess process_{POOL_BINARY, "pool-online-player"};
};

/// While it lives, keeps the last lines this process logs (the test's pool-server among them);
/// when the test has failed by the time it goes, it prints them with the tails of `games`, so a
/// failure or a guard that ran out shows every side, not only the game asserted on first.
class FailureReport {
  public:
    explicit FailureReport(std::vector<std::pair<std::string, const OnlineGame*>> games);
    ~FailureReport();
    FailureReport(const FailureReport&) = delete;
    FailureReport& operator=(const FailureReport&) = delete;

  private:
    class Sink : public spdlog::sinks::base_sink<std::mutex> {
      public:
        std::string text();

      protected:
        void sink_it_(const spdlog::details::log_msg& msg) override;
        void flush_() override {}

      private:
        std::deque<std::string> lines_;
    };

    std::vector<std::pair<std::string, const OnlineGame*>> games_;
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

/// What one device printed of its matches.
struct MatchSeen {
    std::vector<nlohmann::json> rests;
    std::vector<std::string> fouls;
    std::vector<std::string> messages;
    int winner = 0, player = 0, coinsAtStart = -1, coinsAtEnd = -1, strikes = 0;
    bool won = false;
};
MatchSeen readMatch(const OnlineGame& game);
/// Both devices saw the same balls at every rest (within 1e-3), the same winner, and opposite results.
void expectSameMatch(const MatchSeen& a, const MatchSeen& b);

/// Polls `done` until it holds (true) or `guardSeconds` pass (false).
bool waitFor(const std::function<bool()>& done, int guardSeconds = 120);

}  // namespace pool::game::testing
