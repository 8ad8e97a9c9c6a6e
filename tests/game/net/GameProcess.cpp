/*
 * Runs the game binary as a headless child process against a test server and learns what it did
 * from the files it writes: JSON lines on standard output, the log on standard error, and the
 * stored preferences. The methods share pid_, which is above zero from a successful start() until
 * finish() has collected the exit status. stop() and kill() only send signals, and ended() looks
 * without collecting, so finish() is still needed after them. waitFor() polls a condition with a
 * deadline, which suits files that are still being written.
 */
#include "GameProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// POSIX leaves this declaration to the program. It has to stand outside the namespace to name the
// C library's variable.
extern char** environ;

namespace pool::game::testing {

namespace {

// A file that does not exist yet gives an empty string, so the readers below can be called at any
// moment.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

ServerAddresses ServerAddresses::of(pool::testing::TestPoolServer& server) {
    return {server.backendUrl(), server.socialUrl(), "127.0.0.1:" + std::to_string(server.server().port("rooms")),
            "127.0.0.1:" + std::to_string(server.server().port("chat"))};
}

// stop() comes first because finish() waits without a limit; after stop() the process has ended or
// has been sent SIGKILL.
GameProcess::~GameProcess() {
    if (pid_.load() <= 0) return;
    stop();
    finish();
}

void GameProcess::start(const ServerAddresses& at, int table, const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    // Inherited XDG variables are dropped before the game's own are added, so none appears twice
    // and the game keeps out of the user's folders.
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("XDG_")) env.emplace_back(*e);
    for (const char* v : {"XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME="}) env.push_back(v + home_.path().string());
    std::vector<std::string> args = {POOL_BINARY, "--headless", "--demo", "--online", "--table", std::to_string(table),
                                     "--log-level", "info", "--backend-url", at.backend, "--social-url", at.social,
                                     "--rooms-address", at.rooms, "--chat-address", at.chat};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv, envp;
    // argv and envp point into the strings of args and env, so neither vector may change from here
    // until the spawn. Both lists must end in a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The test's own sockets (the server's listeners among them) stay out of the game: a listener
    // the game held would keep its port after the server stopped.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    pid_t spawned = -1;
    // posix_spawn returns an error number instead of setting errno. pid_ is set only after
    // success, so a failed start leaves nothing for the destructor to stop.
    const int failed = posix_spawn(&spawned, POOL_BINARY, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed) throw std::runtime_error("cannot start " + std::string(POOL_BINARY));
    pid_ = spawned;
}

int GameProcess::finish() {
    const pid_t pid = pid_.load();
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    pid_ = -1;
    // A process ended by a signal is reported as the shell does it: SIGTERM (15) gives 143,
    // SIGKILL (9) gives 137. -1 above means there was nothing to collect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool GameProcess::ended() const {
    const pid_t pid = pid_.load();
    if (pid <= 0) return true;
    siginfo_t info{};
    // WNOWAIT leaves the exit status in place for finish(). With WNOHANG a child that is still
    // running leaves si_pid at 0; a failing call counts as ended.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

void GameProcess::stop() {
    const pid_t pid = pid_.load();
    if (pid <= 0 || ended()) return;
    ::kill(pid, SIGTERM);
    // Gives the game up to 50 × 100 ms, about five seconds, to shut down in order before SIGKILL.
    for (int i = 0; i < 50 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended()) return;
    std::fprintf(stderr, "game %d did not stop on SIGTERM\n", static_cast<int>(pid));
    ::kill(pid, SIGKILL);
}

void GameProcess::kill() {
    // The check matters: kill() takes 0 and negative numbers as groups of processes, and -1 as
    // every process it may signal.
    if (const pid_t pid = pid_.load(); pid > 0) ::kill(pid, SIGKILL);
}

std::vector<nlohmann::json> GameProcess::lines(const std::string& event) const {
    std::vector<nlohmann::json> found;
    std::ifstream in(out());
    for (std::string line; std::getline(in, line);) {
        // Parses without exceptions: a last line the game has only half written is skipped now and
        // found by a later call, as the file is read anew each time.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object() && j.value("event", "") == event) found.push_back(std::move(j));
    }
    return found;
}

bool GameProcess::printedMessage(const std::string& text) const {
    for (const auto& line : lines("message"))
        if (line.value("text", "") == text) return true;
    return false;
}

int GameProcess::logCount(const std::string& words) const {
    const std::string log = contentsOf(err());
    int count = 0;
    // Goes on after the end of each match, so matches do not overlap: "aa" is counted twice in
    // "aaaa".
    for (auto at = log.find(words); at != std::string::npos; at = log.find(words, at + words.size())) ++count;
    return count;
}

std::string GameProcess::tail() const {
    std::istringstream in(contentsOf(err()));
    std::deque<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        // Advertising lines are dropped before the count, so they cannot push useful lines out of
        // the last 40.
        if (line.find("RewardBasedVideo") != std::string::npos || line.find("house-ads") != std::string::npos) continue;
        kept.push_back(line);
        if (kept.size() > 40) kept.pop_front();
    }
    std::string text;
    for (const auto& line : kept) text += line + "\n";
    return text;
}

std::string GameProcess::guestName() const {
    std::istringstream in(contentsOf(home_.path() / "pool" / "preferences"));
    for (std::string line; std::getline(in, line);) {
        // The tab at the end belongs to the key, so a longer key that begins the same way does not
        // match.
        const std::string key = "s\tGuestPlayerName\t";
        if (line.starts_with(key)) return line.substr(key.size());
    }
    return {};
}

bool waitFor(const std::function<bool()>& done, int guardSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    // The condition is tried before the clock, so one that already holds succeeds even with a
    // guard of 0 seconds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace pool::game::testing
