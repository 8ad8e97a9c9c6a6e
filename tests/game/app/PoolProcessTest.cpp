// The pool executable itself: what it writes where, and how it stops on a signal.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program. The PoolProcess constructor copies the
// test's own variables out of it for the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A run of `pool` with its own config, data and cache folders and both output streams piped.
class PoolProcess {
public:
    // Returning early when a pipe cannot be made leaves pid_ at -1, so started() is false; a test
    // must check that before it reads or signals.
    PoolProcess(const std::vector<std::string>& args, const fs::path& home) {
        std::vector<std::string> env;
        // Inherited XDG_ variables are dropped, so the child cannot pick up the user's real
        // folders and no name appears twice in its environment.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_", 0) != 0) env.emplace_back(*e);
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        env.push_back("XDG_DATA_HOME=" + (home / "data").string());
        env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
        // SDL's dummy driver lets the program open audio on a machine without a sound device.
        env.push_back("SDL_AUDIODRIVER=dummy");
        std::vector<std::string> argv{POOL_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        int out[2], err[2];
        // With O_CLOEXEC the original pipe ends vanish from the child at exec. The copies made by
        // dup2 on 1 and 2 do not carry the flag and stay open.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // The pointers refer to the characters inside the strings, so argv and env must stay alive
        // and unchanged until posix_spawn returns. The closing null marks the end of each array.
        auto pointers = [](std::vector<std::string>& v) {
            std::vector<char*> p;
            for (auto& s : v) p.push_back(s.data());
            p.push_back(nullptr);
            return p;
        };
        auto argp = pointers(argv), envp = pointers(env);
        if (posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        // The parent's write ends had to be closed first: a pipe reports its end once no writer is
        // left, and drain() would otherwise wait forever.
        out_ = out[0];
        err_ = err[0];
    }
    // A failed ASSERT leaves the test before finish(), so a child still running is killed and
    // reaped here. exited_ keeps a pid that was already reaped, and may belong to another process
    // by now, from being signalled.
    ~PoolProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    bool started() const { return pid_ > 0; }

    /// The next line of standard output (empty at its end).
    std::string readLine() {
        // Reading byte by byte takes nothing past the newline, so finish() still finds the rest in
        // the pipe. A line taken here does not show up in standardOutput().
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Needs a started process: kill() with a pid of -1 addresses every process the user may
    // signal.
    void signal(int number) { ::kill(pid_, number); }
    /// Reads both streams to their ends and waits for the exit; the exit code, or -1.
    int finish() {
        // The streams are emptied before the wait, because a child blocked on a full pipe would
        // never exit.
        stdout_ += drain(out_);
        stderr_ = drain(err_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        // A child killed by a signal has not exited in this sense and gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& standardOutput() const { return stdout_; }
    const std::string& standardError() const { return stderr_; }

private:
    // Standard error is small enough for its pipe; read after standard output's end.
    static std::string drain(int fd) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool exited_ = false;
    std::string stdout_, stderr_;
};

struct PoolProcessTest : ::testing::Test {
    // The random number keeps the folders of parallel runs apart. A PoolProcess local to a test is
    // destroyed before this fixture, so its child is gone when the folder is removed.
    fs::path home = fs::temp_directory_path() / ("pool-process-" + std::to_string(std::random_device{}()));
    PoolProcessTest() { fs::create_directories(home); }
    ~PoolProcessTest() override { fs::remove_all(home); }

    fs::path scenario(int shots) {
        std::string list;
        // The comma goes before each shot but the first, since JSON allows none at the end.
        for (int i = 0; i < shots; ++i) list += std::string(i ? "," : "") + R"({"angle": 10, "power": 0.3})";
        const fs::path file = home / "scenario.json";
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(file) << R"({"seed": 4, "shots": [)" << list << "]}";
        return file;
    }
};

TEST_F(PoolProcessTest, StandardOutputCarriesOnlyTheJsonLinesOfTheScenario) {
    PoolProcess pool({"--headless", "--scenario", scenario(1).string(), "--log-level", "info"}, home);
    ASSERT_TRUE(pool.started());
    EXPECT_EQ(pool.finish(), 0) << pool.standardError();
    std::istringstream lines(pool.standardOutput());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    EXPECT_GT(count, 2);
    EXPECT_NE(pool.standardError().find("[info]"), std::string::npos) << "the log goes to standard error";
}

struct Stop {
    const char* name;
    int signal;
    bool demo;
};

// Adds just the parameter interface: TestWithParam would bring in a second ::testing::Test base
// beside the fixture's.
struct PoolStopsOnSignal : PoolProcessTest, ::testing::WithParamInterface<Stop> {};

TEST_P(PoolStopsOnSignal, AtOnceWithTheSignalsExitCode) {
    const Stop& stop = GetParam();
    std::vector<std::string> args{"--headless", "--log-level", "warn"};
    if (stop.demo) {
        args.insert(args.end(), {"--demo", "--seed", "3"});
    } else {
        args.insert(args.end(), {"--scenario", scenario(200).string()});
    }
    PoolProcess pool(args, home);
    ASSERT_TRUE(pool.started());
    // The first line comes once the match stands; the run is far from its end then.
    ASSERT_FALSE(pool.readLine().empty());
    pool.signal(stop.signal);
    // SIGINT is 2 and SIGTERM is 15, so 130 and 143 are expected. The program has to exit with
    // that code itself, as finish() gives -1 for a death by signal.
    EXPECT_EQ(pool.finish(), 128 + stop.signal) << pool.standardError();
    EXPECT_EQ(pool.standardOutput().find("\"banner\""), std::string::npos);
    EXPECT_EQ(pool.standardOutput().find("\"balls\""), std::string::npos) << "no closing line after a stop";
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Runs, PoolStopsOnSignal,
                         ::testing::Values(Stop{"DemoOnInterrupt", SIGINT, true}, Stop{"DemoOnTerminate", SIGTERM, true},
                                           Stop{"ScenarioOnInterrupt", SIGINT, false},
                                           Stop{"ScenarioOnTerminate", SIGTERM, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
