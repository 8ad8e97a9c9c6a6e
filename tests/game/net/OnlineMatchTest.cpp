// Two game processes play a whole online match against one pool-server in this process, on
// ephemeral loopback ports: both log in as guests, press the table's card, meet, and play through
// the match's own input path. Both must see the same balls at every rest, the same fouls and the
// same winner, and the coins must move as the stake says.
#include "game/state/StaticStrings.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace pool::game {
namespace {

using nlohmann::json;

constexpr int kNewAccountCoins = 500;
constexpr int kTable = 4;  // every shot needs a pocket call
constexpr int kStake = 500;
// A safety net, not a verdict: a game still running after this is ended (SIGTERM, then SIGKILL),
// so that the test fails with the games' logs instead of hanging. A match takes well under a
// minute even on a loaded two-core machine.
constexpr int kGuardSeconds = 240;

struct Player {
    testing::TempFolder home{"pool-online-player"};
    std::atomic<pid_t> pid = -1;  // read by the guard thread
    std::filesystem::path out() const { return home.path() / "out.jsonl"; }
    std::filesystem::path err() const { return home.path() / "err.log"; }
};

void start(Player& p, const testing::TestPoolServer& server, const std::string& rooms, const std::string& chat) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("XDG_")) env.emplace_back(*e);
    for (const char* v : {"XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME="}) env.push_back(v + p.home.path().string());
    std::vector<std::string> args = {POOL_BINARY, "--headless", "--demo", "--online", "--table", std::to_string(kTable),
                                     "--seed", "3", "--log-level", "info", "--backend-url", server.backendUrl(),
                                     "--social-url", server.socialUrl(), "--rooms-address", rooms, "--chat-address", chat};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, p.out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, p.err().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t spawned = -1;
    ASSERT_EQ(posix_spawn(&spawned, POOL_BINARY, &files, nullptr, argv.data(), envp.data()), 0);
    p.pid = spawned;
    posix_spawn_file_actions_destroy(&files);
}

int finish(Player& p) {
    int status = 0;
    waitpid(p.pid.load(), &status, 0);
    p.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// What one device printed.
struct Seen {
    std::vector<json> rests;
    std::vector<std::string> fouls;
    std::vector<std::string> messages;
    int winner = 0, player = 0, coinsAtStart = -1, coinsAtEnd = -1;
    bool won = false;
};

Seen read(const Player& p) {
    Seen s;
    std::ifstream in(p.out());
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        const std::string event = j.value("event", "");
        if (event == "rest") s.rests.push_back(j["balls"]);
        if (event == "foul") s.fouls.push_back(j["text"]);
        if (event == "message") s.messages.push_back(j["text"]);
        if (event == "banner") s.winner = j["winner"];
        if (event == "match") s.player = j["player"], s.coinsAtStart = j["coins"];
        if (event == "result") s.won = j["won"], s.coinsAtEnd = j["coins"];
    }
    return s;
}

/// The last lines of a game's log, without the ad network's retries (no ads service runs here).
std::string tail(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.find("RewardBasedVideo") != std::string::npos || line.find("house-ads") != std::string::npos) continue;
        lines.push_back(line);
        if (lines.size() > 40) lines.pop_front();
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

/// The process has ended (it is not reaped: its exit code stays for waitpid).
bool ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

/// Ends a game that is still running: SIGTERM, and SIGKILL if it has not gone a few seconds later.
void stop(const Player& p) {
    const pid_t pid = p.pid.load();
    if (pid <= 0 || ended(pid)) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && !ended(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!ended(pid)) {
        std::fprintf(stderr, "game %d did not stop on SIGTERM\n", static_cast<int>(pid));
        kill(pid, SIGKILL);
    }
}

/// Shots a device struck after the break (its own strikes are in its report).
int strikesAfterBreak(const Player& p, int player) {
    std::ifstream in(p.out());
    int strikes = 0;
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("event", "") == "strike" && j.value("player", 0) == player) ++strikes;
    }
    return player == 1 ? strikes - 1 : strikes;  // the room's creator (player 1) breaks
}

// Whatever match the two get (the verdicts hold for any match), they must agree on it.
TEST(OnlineMatch, TwoGamesPlayAWholeMatchAndAgreeOnEveryRestTheFoulsTheWinnerAndTheCoins) {
    testing::TestPoolServer server([](services::ServerConfig& c) {
        c.services = {"social", "backend", "rooms", "chat"};
        c.titleId = StaticStrings::PlayFabTitleID();
    });
    const std::string rooms = "127.0.0.1:" + std::to_string(server.server().port("rooms"));
    const std::string chat = "127.0.0.1:" + std::to_string(server.server().port("chat"));
    Player a, b;
    start(a, server, rooms, chat);
    std::atomic<bool> done = false;
    std::thread guard([&] {
        for (int i = 0; i < kGuardSeconds * 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done) return;
        stop(a);
        stop(b);
    });
    start(b, server, rooms, chat);  // both search the table at the same moment
    const int codeA = finish(a), codeB = finish(b);
    done = true;
    guard.join();
    ASSERT_EQ(codeA, 0) << tail(a.err());
    ASSERT_EQ(codeB, 0) << tail(b.err());

    const Seen sa = read(a), sb = read(b);
    EXPECT_EQ(sa.player + sb.player, 3) << "one created the room, the other joined it";
    ASSERT_GE(sa.rests.size(), 1u);
    ASSERT_EQ(sa.rests.size(), sb.rests.size());
    for (std::size_t shot = 0; shot < sa.rests.size(); ++shot) {
        for (std::size_t i = 0; i < 16; ++i) {
            const json& p = sa.rests[shot][i];
            const json& q = sb.rests[shot][i];
            ASSERT_EQ(p["potted"], q["potted"]) << "rest " << shot << " ball " << i;
            if (p["potted"]) continue;
            EXPECT_NEAR(p["position"][0].get<double>(), q["position"][0].get<double>(), 1e-3) << "rest " << shot << " ball " << i;
            EXPECT_NEAR(p["position"][1].get<double>(), q["position"][1].get<double>(), 1e-3) << "rest " << shot << " ball " << i;
        }
    }
    // Each device prints every foul, its own as its referee wrote it and the other's as it arrived;
    // a foul that decides the match goes with the result instead of the hand-off.
    const std::size_t common = std::min(sa.fouls.size(), sb.fouls.size());
    EXPECT_LE(std::max(sa.fouls.size(), sb.fouls.size()) - common, 1u);
    for (std::size_t i = 0; i < common; ++i) EXPECT_EQ(sa.fouls[i], sb.fouls[i]);

    ASSERT_NE(sa.winner, 0);
    EXPECT_EQ(sa.winner, sb.winner);
    EXPECT_NE(sa.won, sb.won);
    for (const Seen* s : {&sa, &sb}) {
        EXPECT_EQ(s->coinsAtStart, kNewAccountCoins - kStake) << "the stake is paid when the match starts";
        EXPECT_EQ(s->coinsAtEnd, kNewAccountCoins - kStake + (s->won ? 2 * kStake : 0));
    }
    // At this table every shot after the break has a called pocket, which the other device shows.
    for (auto [watcher, shooter] : {std::pair{&sa, &b}, std::pair{&sb, &a}}) {
        const int otherPlayer = 3 - watcher->player;
        if (strikesAfterBreak(*shooter, otherPlayer) == 0) continue;
        const bool called = std::any_of(watcher->messages.begin(), watcher->messages.end(),
                                        [](const std::string& m) { return m.ends_with(" called pocket"); });
        EXPECT_TRUE(called) << "player " << watcher->player << " sees the other's pocket calls";
    }
}

}  // namespace
}  // namespace pool::game
