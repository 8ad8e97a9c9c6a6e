#pragma once
// A headless online game (`pool --headless --demo --online`) run as a process of its own against
// the test's pool-server, with home folders of its own; what it prints and logs is read back
// from files. The waits poll those files against a generous guard: a guard that runs out fails
// the test, it never decides a verdict.

#include "support/TestPoolServer.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pool::game::testing {

/// Where the games find the services of a test server.
struct ServerAddresses {
    std::string backend, social, rooms, chat;
    static ServerAddresses of(pool::testing::TestPoolServer& server);
};

class GameProcess {
  public:
    GameProcess() = default;
    ~GameProcess();  // a game still running is stopped
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Starts the online demo at `table`, with `extra` arguments after the usual ones.
    void start(const ServerAddresses& at, int table, const std::vector<std::string>& extra = {});
    /// Waits for the exit; its code (128 + the signal when a signal ended it).
    int finish();
    /// The process has exited (not yet reaped: finish() still reads its code).
    bool ended() const;
    /// SIGTERM, then SIGKILL when it has not gone a few seconds later. Any thread.
    void stop();
    /// SIGKILL, as when the player's device dies.
    void kill();

    /// The JSON lines the game printed whose "event" is `event`.
    std::vector<nlohmann::json> lines(const std::string& event) const;
    /// A "message" line with exactly this text was printed.
    bool printedMessage(const std::string& text) const;
    /// The log holds these words.
    bool logSays(const std::string& words) const { return logCount(words) > 0; }
    /// How many times the log holds these words.
    int logCount(const std::string& words) const;
    /// The last lines of the log, without the ad network's retries (no ads service runs in tests).
    std::string tail() const;
    /// The visible name the game chose for its guest (kept in its preferences).
    std::string guestName() const;

    std::filesystem::path out() const { return home_.path() / "out.jsonl"; }
    std::filesystem::path err() const { return home_.path() / "err.log"; }

  private:
    pool::testing::TempFolder home_{"pool-online-player"};
    std::atomic<pid_t> pid_ = -1;  // read by guard threads
};

/// Polls `done` until it holds (true) or `guardSeconds` pass (false).
bool waitFor(const std::function<bool()>& done, int guardSeconds = 120);

}  // namespace pool::game::testing
