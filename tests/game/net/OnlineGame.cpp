/*
 * Runs a game as a child process and turns what it leaves on disk into evidence for tests. The
 * start functions build a command line and launch it; the readers then open the process's output,
 * log or preferences again on each call, so a predicate polled by waitFor sees fresh text.
 * readMatch condenses the printed events of one game, and expectSameMatch compares two such
 * summaries. FailureReport listens to this process's own logger meanwhile, and joins its lines to
 * the games' tails when a test fails.
 */
#include "OnlineGame.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

namespace pool::game::testing {

namespace {

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

void OnlineGame::start(pool::testing::TestPoolServer& server, int table, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless", "--demo", "--online", "--table", std::to_string(table), "--log-level", "info"};
    for (auto& option : pool::testing::gameServiceOptions(server)) args.push_back(option);
    args.insert(args.end(), extra.begin(), extra.end());
    if (!process_.start(args)) throw std::runtime_error("cannot start " + std::string(POOL_BINARY));
}

// Takes the same service options as start, then swaps one value in place. The options are a flat
// list in which a flag is followed by its value, so the element after --rooms-address becomes the
// loopback address with roomsPort, and the other services are still reached directly.
void OnlineGame::startThrough(pool::testing::TestPoolServer& server, std::uint16_t roomsPort, int table,
                              const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless", "--demo", "--online", "--table", std::to_string(table), "--log-level", "info"};
    auto options = pool::testing::gameServiceOptions(server);
    auto rooms = std::find(options.begin(), options.end(), "--rooms-address");
    if (rooms == options.end()) throw std::logic_error("the game's options name no rooms address");
    *std::next(rooms) = "127.0.0.1:" + std::to_string(roomsPort);
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), extra.begin(), extra.end());
    if (!process_.start(args)) throw std::runtime_error("cannot start " + std::string(POOL_BINARY));
}

// Returns at once when the process has already ended. After SIGKILL it does not wait, so a caller
// that needs the exit code still calls finish().
void OnlineGame::stop() {
    if (!process_.running()) return;
    process_.signal(SIGTERM);
    if (waitFor([this] { return !process_.running(); }, 5)) return;
    std::fprintf(stderr, "a game did not stop on SIGTERM\n");
    process_.signal(SIGKILL);
}

std::vector<nlohmann::json> OnlineGame::lines(const std::string& event) const {
    std::vector<nlohmann::json> found;
    for (auto& line : process_.lines())
        if (line.is_object() && line.value("event", "") == event) found.push_back(std::move(line));
    return found;
}

bool OnlineGame::printedMessage(const std::string& text) const {
    for (const auto& line : lines("message"))
        if (line.value("text", "") == text) return true;
    return false;
}

// Counts matches that do not overlap, since the search resumes after the whole match: "aa" is
// found twice in "aaaa". The words must not be empty, or the search would never advance.
int OnlineGame::logCount(const std::string& words) const {
    const std::string log = contentsOf(process_.err());
    int count = 0;
    for (auto at = log.find(words); at != std::string::npos; at = log.find(words, at + words.size())) ++count;
    return count;
}

std::string OnlineGame::tail() const {
    std::istringstream in(contentsOf(process_.err()));
    std::deque<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        // Skipped before the line is stored, so this noise does not use up the 40 places.
        if (line.find("RewardBasedVideo") != std::string::npos || line.find("house-ads") != std::string::npos) continue;
        kept.push_back(line);
        if (kept.size() > 40) kept.pop_front();
    }
    std::string text;
    for (const auto& line : kept) text += line + "\n";
    return text;
}

std::string OnlineGame::outputTail() const {
    std::istringstream in(contentsOf(process_.out()));
    std::deque<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        kept.push_back(line);
        if (kept.size() > 15) kept.pop_front();
    }
    std::string text;
    for (const auto& line : kept) text += line + "\n";
    return text;
}

std::string OnlineGame::report(const std::string& name) const {
    return "--- " + name + ": log tail ---\n" + tail() + "--- " + name + ": output tail ---\n" + outputTail();
}

FailureReport::FailureReport(std::vector<std::pair<std::string, const OnlineGame*>> games) : games_(std::move(games)) {
    spdlog::default_logger()->sinks().push_back(sink_);
}

// Takes the sink out of the global logger first, so later tests do not log into it. The games are
// held by plain pointers and read here, so they must outlive this object: declare it after them.
FailureReport::~FailureReport() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    if (!::testing::Test::HasFailure()) return;
    std::string text;
    for (const auto& [name, game] : games_) text += game->report(name);
    text += "--- pool-server: log tail ---\n" + sink_->text();
    std::fprintf(stderr, "%s", text.c_str());
}

// Called from outside the logging path, so it takes the base class's mutex itself.
std::string FailureReport::Sink::text() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& line : lines_) all += line + "\n";
    return all;
}

// base_sink already holds mutex_ when it calls this; locking again here would deadlock. The
// payload is only a view of the message, hence the copy.
void FailureReport::Sink::sink_it_(const spdlog::details::log_msg& msg) {
    lines_.emplace_back(msg.payload.data(), msg.payload.size());
    if (lines_.size() > 40) lines_.pop_front();
}

// Preferences are read as tab-separated lines of type, key and value; the rest of the first
// matching line is the name. Without such a line the result is empty.
std::string OnlineGame::guestName() const {
    std::istringstream in(contentsOf(process_.home() / "pool" / "preferences"));
    const std::string key = "s\tGuestPlayerName\t";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key)) return line.substr(key.size());
    return {};
}

// Lists gather entries from all the matches printed, while single values keep the last one seen.
// Events that never came leave the defaults, such as winner 0 or coins -1.
MatchSeen readMatch(const OnlineGame& p) {
    MatchSeen s;
    for (const auto& j : p.lines("rest")) s.rests.push_back(j["balls"]);
    for (const auto& j : p.lines("foul")) s.fouls.push_back(j["text"]);
    for (const auto& j : p.lines("message")) s.messages.push_back(j["text"]);
    for (const auto& j : p.lines("banner")) s.winner = j["winner"];
    for (const auto& j : p.lines("match")) s.player = j["player"], s.coinsAtStart = j["coins"];
    for (const auto& j : p.lines("result")) s.won = j["won"], s.coinsAtEnd = j["coins"];
    // Needs s.player, so the "match" lines have to be read before this.
    for (const auto& j : p.lines("strike")) s.strikes += j["player"] == s.player ? 1 : 0;
    return s;
}

// A failed ASSERT leaves only this function; the caller carries on.
void expectSameMatch(const MatchSeen& sa, const MatchSeen& sb) {
    ASSERT_GE(sa.rests.size(), 1u);
    ASSERT_EQ(sa.rests.size(), sb.rests.size());
    for (std::size_t shot = 0; shot < sa.rests.size(); ++shot) {
        for (std::size_t i = 0; i < 16; ++i) {
            const auto& p = sa.rests[shot][i];
            const auto& q = sb.rests[shot][i];
            ASSERT_EQ(p["potted"], q["potted"]) << "rest " << shot << " ball " << i;
            // Only balls still on the table have their positions compared.
            if (p["potted"]) continue;
            EXPECT_NEAR(p["position"][0].get<double>(), q["position"][0].get<double>(), 1e-3) << "rest " << shot << " ball " << i;
            EXPECT_NEAR(p["position"][1].get<double>(), q["position"][1].get<double>(), 1e-3) << "rest " << shot << " ball " << i;
        }
    }
    ASSERT_NE(sa.winner, 0);
    EXPECT_EQ(sa.winner, sb.winner);
    EXPECT_NE(sa.won, sb.won);
}

// The condition is tested before the clock, so it is tried at least once even with a guard of 0.
bool waitFor(const std::function<bool()>& done, int guardSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace pool::game::testing
