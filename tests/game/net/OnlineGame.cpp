#include "OnlineGame.h"

#include <chrono>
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
        if (line.find("RewardBasedVideo") != std::string::npos || line.find("house-ads") != std::string::npos) continue;
        kept.push_back(line);
        if (kept.size() > 40) kept.pop_front();
    }
    std::string text;
    for (const auto& line : kept) text += line + "\n";
    return text;
}

std::string OnlineGame::guestName() const {
    std::istringstream in(contentsOf(process_.home() / "pool" / "preferences"));
    const std::string key = "s\tGuestPlayerName\t";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key)) return line.substr(key.size());
    return {};
}

bool waitFor(const std::function<bool()>& done, int guardSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace pool::game::testing
