/*
 * Runs a private redis-server as a direct child process and talks to it over loopback to learn
 * when it is ready. The constructor and start() both go through startOn(), which forks, executes
 * the server and polls until it answers, exits or runs out of time. A positive pid_ means there is
 * a child to kill and reap; -1 means there is none.
 */
#include "support/TestRedis.h"

#include "support/FreeLoopbackPort.h"

#include "services/redis/RedisClient.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pool::testing {

namespace {

constexpr const char* kServer = "/usr/bin/redis-server";

}  // namespace

TestRedis::TestRedis() {
    if (access(kServer, X_OK) != 0) throw std::runtime_error("no redis-server: run scripts/install-deps");
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("pool-redis-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    // Another process may take the free port before the server binds it: draw again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startOn(freeLoopbackPort())) return;
    }
    // Read before the folder goes, since the log lies in it; the destructor will not run after
    // this throw.
    std::string text = log();
    std::filesystem::remove_all(folder_);
    throw std::runtime_error("redis-server did not start:\n" + text);
}

TestRedis::~TestRedis() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TestRedis::url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

bool TestRedis::startOn(std::uint16_t port) {
    // Staying undaemonized keeps the server as our own child, so pid_ is the process that
    // waitpid() and kill() must reach.
    std::vector<std::string> args = {kServer, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                                     "--appendonly", "no", "--dir", folder_.string(), "--daemonize", "no"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto logFile = folder_ / "redis.log";
    // Taken before the fork so the child can tell whether its parent has already died: a death
    // before prctl() sends no signal, and getppid() then differs.
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start redis-server");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that dies leaves no server behind
        if (getppid() != parent) _exit(1);
        int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Set before the client is made, because url() reads it.
    port_ = port;
    services::redis::RedisClient client(url(), std::chrono::milliseconds(500));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG returns 0 while the child runs. Once it has exited this call reaps it, so pid_
        // is cleared to keep stop() from signalling a reused process id.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it gave up: the port was taken
            pid_ = -1;
            return false;
        }
        try {
            // Any integer reply proves the server is serving; a RedisError means not yet, and the
            // loop tries again after 10 ms.
            client.integer({"DBSIZE"});
            return true;
        } catch (const services::redis::RedisError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    stop();
    return false;
}

void TestRedis::stop() {
    // The guard matters: kill() with -1 would signal every process the user may signal, and 0 the
    // whole process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Waiting for the end leaves no zombie and lets start() bind the same port.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void TestRedis::start() {
    if (pid_ > 0) return;
    if (!startOn(port_)) throw std::runtime_error("redis-server did not start again:\n" + log());
}

std::string TestRedis::log() const {
    std::ifstream in(folder_ / "redis.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace pool::testing
