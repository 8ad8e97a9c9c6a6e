#pragma once
// A run of the pool executable for a test: a device of its own (its configuration, data and cache
// folders, kept from one run to the next as a phone keeps them), standard output and error in
// files there, and the JSON lines it has printed so far. A run still going when the object goes
// is killed.

#include "support/SpawnWithHome.h"
#include "support/TestPoolServer.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace pool::testing {

class GameProcess {
  public:
    explicit GameProcess(std::string binary, const std::string& device = "pool-game-device")
        : binary_(std::move(binary)), home_(device) {}
    ~GameProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Starts a run with these arguments; its output of an earlier run is replaced. False if it cannot start.
    bool start(const std::vector<std::string>& arguments) {
        std::vector<std::string> args{binary_};
        args.insert(args.end(), arguments.begin(), arguments.end());
        pid_ = spawnWithHome(std::move(args), home_.path(), out(), err());
        return pid_ > 0;
    }

    /// Whether the run is still going (a run that ended is reaped, and its exit code kept).
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        ended(status);
        return false;
    }
    /// Waits for the end of the run: its exit code, or 128 + the signal that ended it.
    int wait() {
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            ended(status);
        }
        return exitCode_;
    }
    /// Asks the run to stop (as a person closing the game would with SIGTERM).
    void signal(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }

    /// Every whole JSON line printed so far.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(out());
        for (std::string line; std::getline(in, line);) {
            if (in.eof()) break;  // still being written
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) lines.push_back(std::move(j));
        }
        return lines;
    }
    /// The end of its log, for a failure's message.
    std::string logTail() const {
        std::ifstream in(err());
        std::string all((std::istreambuf_iterator<char>(in)), {});
        return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
    }

    /// The device's folder, its standard output and its log.
    const std::filesystem::path& home() const { return home_.path(); }
    std::filesystem::path out() const { return home_.path() / "out.jsonl"; }
    std::filesystem::path err() const { return home_.path() / "err.log"; }

  private:
    void ended(int status) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
    }

    std::string binary_;
    TempFolder home_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

/// The command-line options that point a game at the services of `server`.
inline std::vector<std::string> gameServiceOptions(TestPoolServer& server) {
    const std::string host = "127.0.0.1:";
    return {"--backend-url", server.backendUrl(), "--social-url", server.socialUrl(),
            "--rooms-address", host + std::to_string(server.server().port("rooms")),
            "--chat-address", host + std::to_string(server.server().port("chat")),
            "--ads-url", kNoAdServiceUrl, "--house-ads-url", kNoAdServiceUrl};
}

}  // namespace pool::testing
