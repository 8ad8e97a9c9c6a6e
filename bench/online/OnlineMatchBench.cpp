// The online match benchmark: the real pool-server and two real headless games on loopback play
// a whole match, each game writing its room client's wire log, optionally while the load driver of
// bench/rooms runs other matches' traffic through the same server. Prints the machine's load, the
// match's wall time, the frames and bytes of the break per direction, and the time from an aim
// rotation on one device to the cue turning on the other (p50, p99).
//
//   online_match_bench [--table 4] [--seed 3] [--load-rooms 1000] [--aim-sweep 40] [--rematch 0]
//                      [--driver-threads 2] [--shots 30] [--keep DIR | --analyze DIR]
// --shots ends the match (SIGTERM to both games) after that many strikes, 0 plays it out: the demo
// player can miss for hundreds of shots in an end game.
//
// Sections: options, processes, the load, the run, the report.
#include "ChildProcess.h"
#include "RelayDriver.h"
#include "WireLog.h"
#include "support/SpawnWithHome.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pool::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kAimRotation = 7;
constexpr int kGuardSeconds = 900;  // a stuck game is ended so that the run reports instead of hanging

// ---------------------------------------------------------------- options

struct Options {
    int table = 4;
    int seed = 3;
    int loadRooms = 1000;
    int aimSweep = 40;
    int rematches = 0;
    int driverThreads = 2;
    int shotLimit = 30;  // both games are stopped after this many strikes (0: the whole match)
    std::string keep;     // keep the logs in this folder
    std::string analyze;  // only read the logs a kept run left in this folder
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--table") o.table = std::stoi(value());
        else if (a == "--seed") o.seed = std::stoi(value());
        else if (a == "--load-rooms") o.loadRooms = std::stoi(value());
        else if (a == "--aim-sweep") o.aimSweep = std::stoi(value());
        else if (a == "--rematch") o.rematches = std::stoi(value());
        else if (a == "--driver-threads") o.driverThreads = std::stoi(value());
        else if (a == "--keep") o.keep = value();
        else if (a == "--shots") o.shotLimit = std::stoi(value());
        else if (a == "--analyze") o.analyze = value();
        else if (a == "--help" || a == "-h") {
            std::puts("online_match_bench [--table 4] [--seed 3] [--load-rooms 1000] [--aim-sweep 40] [--rematch 0] "
                      "[--driver-threads 2] [--shots 30] [--keep DIR | --analyze DIR]");
            std::exit(0);
        } else
            throw std::invalid_argument("unknown option " + a);
    }
    return o;
}

// ---------------------------------------------------------------- processes

/// A program started with its own XDG folders and extra variables, its output into files. The pid
/// is cleared before the child is reaped, so that a guard thread never signals a reused pid.
struct Program {
    std::shared_ptr<std::atomic<pid_t>> pid = std::make_shared<std::atomic<pid_t>>(-1);
    fs::path out, err;

    static Program start(std::vector<std::string> args, const fs::path& home, const std::vector<std::string>& extraEnvironment) {
        Program p{std::make_shared<std::atomic<pid_t>>(-1), home / "out.log", home / "err.log"};
        const pid_t spawned = pool::testing::spawnWithHome(args, home, p.out, p.err, extraEnvironment);
        if (spawned <= 0) throw std::runtime_error("cannot start " + args[0]);
        *p.pid = spawned;
        return p;
    }

    /// Waits for the end (at once with `block` false: nothing while it runs); the exit code, or
    /// 128 + the signal.
    std::optional<int> wait(bool block = true) {
        const pid_t child = *pid;
        if (child <= 0) return std::nullopt;
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG)) != 0 || info.si_pid != child)
            return std::nullopt;
        *pid = -1;
        waitpid(child, nullptr, 0);
        return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    }
    bool running() const { return *pid > 0; }
    void kill(int signal) const {
        if (pid_t child = *pid; child > 0) ::kill(child, signal);
    }
};

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string lastLines(const fs::path& file) {
    std::string all = fileText(file);
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

/// A folder of its own for the run, removed at the end unless kept.
struct RunFolder {
    fs::path path;
    bool keep = false;
    explicit RunFolder(const std::string& kept) : keep(!kept.empty()) {
        std::random_device random;
        path = keep ? fs::path(kept) : fs::temp_directory_path() / ("pool-online-bench-" + std::to_string(random()));
        fs::create_directories(path);
    }
    ~RunFolder() {
        std::error_code ignored;
        if (!keep) fs::remove_all(path, ignored);
    }
};

// ---------------------------------------------------------------- the server and the load

struct Server {
    Program program;
    std::map<std::string, int> ports;

    static Server start(const fs::path& folder, const std::string& secret) {
        fs::create_directories(folder / "server");
        const fs::path portsFile = folder / "ports";
        Server s{Program::start({POOL_SERVER_BINARY, "--services", "social,backend,rooms,chat", "--backend-port", "0",
                                 "--social-port", "0", "--rooms-port", "0", "--chat-port", "0", "--title-id", "C0DE",
                                 "--log-level", "warn", "--ports-file", portsFile.string()},
                                folder / "server", {"POOL_SERVER_SECRET=" + secret}),
                 {}};
        for (int i = 0; i < 200 && s.ports.size() < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            s.ports.clear();
            std::ifstream in(portsFile);
            std::string name, equals;
            int port = 0;
            while (in >> name >> equals >> port) s.ports[name] = port;
        }
        if (s.ports.size() < 4) throw std::runtime_error("pool-server did not start:\n" + lastLines(s.program.err));
        return s;
    }
    int port(const std::string& name) const { return ports.at(name); }
};

/// Other matches' traffic through the server: bench/rooms's driver in a child process.
std::optional<ChildProcess> startLoad(const Options& o, int roomsPort, const std::string& secret, int& connections) {
    if (o.loadRooms <= 0) return std::nullopt;
    DriverOptions d{static_cast<std::uint16_t>(roomsPort), o.loadRooms, o.driverThreads, 0.5, kGuardSeconds, 1.0, secret};
    ChildProcess driver = ChildProcess::fork([d](LinePipe& pipe) { return runRelayDriver(d, pipe); });
    auto line = driver.pipe().readLine(std::chrono::minutes(5));
    if (!line) throw std::runtime_error("the load driver did not set up its rooms");
    std::istringstream in(*line);
    std::string word, failedWord;
    int failed = 0;
    in >> word >> connections >> failedWord >> failed;
    if (failed > 0) std::printf("load: %d rooms failed to set up\n", failed);
    driver.pipe().writeLine("go");
    return driver;
}

// ---------------------------------------------------------------- the run

Program startGame(const Options& o, const Server& server, const fs::path& home) {
    fs::create_directories(home);
    const std::string local = "127.0.0.1:";
    return Program::start({POOL_BINARY, "--headless", "--demo", "--online", "--table", std::to_string(o.table), "--seed",
                           std::to_string(o.seed), "--rematch", std::to_string(o.rematches), "--aim-sweep",
                           std::to_string(o.aimSweep), "--wire-log", (home / "wire.jsonl").string(), "--log-level", "info",
                           "--backend-url", "http://" + local + std::to_string(server.port("backend")), "--social-url",
                           "http://" + local + std::to_string(server.port("social")), "--rooms-address",
                           local + std::to_string(server.port("rooms")), "--chat-address",
                           local + std::to_string(server.port("chat"))},
                          home, {});
}

struct MatchRun {
    double wallSeconds = 0;
    double serverCores = 0;
    int strikes = 0;
    bool stoppedEarly = false;  // the shot limit ended the match
    fs::path a, b;
};

int countLines(const fs::path& file, const std::string& words) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(words) != std::string::npos;
    return n;
}

// Both games print every strike, their own and the other's.
int strikesSoFar(const Program& game) { return countLines(game.out, "\"strike\""); }

// Two searches at the same moment may each make a room of their own: the second game looks for a
// table once the first one waits at it. A game stopped by the shot limit (SIGTERM) still writes its
// wire log; one that outlasts the guard is killed and the run fails.
MatchRun playMatch(const Options& o, const Server& server, const fs::path& folder) {
    MatchRun run{0, 0, 0, false, folder / "a", folder / "b"};
    const double cpuBefore = cpuSecondsOf(*server.program.pid);
    const auto start = Clock::now();
    Program a = startGame(o, server, run.a);
    while (fileText(a.err).find("waiting for a player") == std::string::npos) {
        if (a.wait(false)) throw std::runtime_error("the first game ended before it waited at its table:\n" + lastLines(a.err));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Program b = startGame(o, server, run.b);
    std::optional<int> codeA, codeB;
    for (;;) {
        if (!codeA) codeA = a.wait(false);
        if (!codeB) codeB = b.wait(false);
        if (codeA && codeB) break;
        if (!run.stoppedEarly && o.shotLimit > 0 && strikesSoFar(a) >= o.shotLimit) {
            run.stoppedEarly = true;
            a.kill(SIGTERM);
            b.kill(SIGTERM);
        }
        if (Clock::now() - start > std::chrono::seconds(kGuardSeconds)) {
            a.kill(SIGKILL);
            b.kill(SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.serverCores = (cpuSecondsOf(*server.program.pid) - cpuBefore) / run.wallSeconds;
    run.strikes = strikesSoFar(a);
    // Stopped on purpose, the demo says it did not finish (1); killed by the guard, 128 + 9.
    auto failed = [&](int code) { return run.stoppedEarly ? code > 128 : code != 0; };
    if (failed(*codeA) || failed(*codeB))
        throw std::runtime_error("a game failed (" + std::to_string(*codeA) + ", " + std::to_string(*codeB) + "):\n" +
                                 lastLines(a.err) + "\n" + lastLines(b.err));
    return run;
}

// ---------------------------------------------------------------- the report

void printDirection(const char* name, const DirectionTotals& d) {
    std::printf("  %-18s %5d frames %8llu bytes  (", name, d.frames, static_cast<unsigned long long>(d.bytes));
    const char* separator = "";
    for (const auto& [kind, totals] : d.byKind) {
        std::printf("%s%s: %d, %llu B", separator, kind.c_str(), totals.first, static_cast<unsigned long long>(totals.second));
        separator = "; ";
    }
    std::printf(")\n");
}

void printBreak(const ShotOnTheWire& shot) {
    if (!shot.found) {
        std::printf("the break: not found in the wire logs\n");
        return;
    }
    std::printf("one strong break (the first shot, full power), from the strike (event 0) to the hand-off (event 9 or 12),\n"
                "%.2f s on the shooting device; bytes are whole frames with their 4-byte length, counted at each room client:\n",
                shot.shooterSeconds);
    printDirection("shooter -> service", shot.shooterToService);
    printDirection("service -> watcher", shot.serviceToWatcher);
    printDirection("watcher -> service", shot.watcherToService);
    printDirection("service -> shooter", shot.serviceToShooter);
}

void printLatencies(EventLatencies& l) {
    const double target = 5000;
    std::printf("aim rotation (event 7) raised on one device -> the other device, every shot after the first, both\n"
                "directions, %zu samples (left out: %d that came before the other device had its cue, %d unpaired):\n",
                l.network.size(), l.beforeTheCue, l.unpaired);
    auto line = [](const char* what, std::vector<double>& s) {
        std::printf("  %-34s p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, quantile(s, 0.5) / 1000,
                    quantile(s, 0.99) / 1000, quantile(s, 1.0) / 1000);
    };
    line("frame read by its room client", l.network);
    line("cue turned (its handlers ran)", l.handled);
    std::printf("  apart: the first shot's aim, %zu samples, raised while the other device starts its match scene:\n",
                l.firstShotHandled.size());
    line("cue turned", l.firstShotHandled);
    const double p99 = quantile(l.handled, 0.99);
    std::printf("  target p99 under 5 ms for the cue turned: %s (the headless games draw 480 frames a second; an event\n"
                "  waits for the next frame's start, up to 2.1 ms here, up to 16.7 ms in a 60 Hz window)\n",
                p99 < target ? "met" : "NOT met");
}

}  // namespace

// The break and the aim's latency, from the two games' wire logs.
void printWireFigures(const fs::path& a, const fs::path& b) {
    const auto logA = readWireLog((a / "wire.jsonl").string());
    const auto logB = readWireLog((b / "wire.jsonl").string());
    printBreak(firstShotOnTheWire(logA, logB));
    auto latencies = eventLatencies(logA, logB, kAimRotation);
    printLatencies(latencies);
}

int main(int argc, char** argv) {
    try {
        const Options o = parse(argc, argv);
        if (!o.analyze.empty()) {
            printWireFigures(fs::path(o.analyze) / "a", fs::path(o.analyze) / "b");
            return 0;
        }
        RunFolder folder(o.keep);
        const std::string secret = "online-bench-secret-" + std::to_string(std::random_device{}());
        std::printf("online match: table %d, seed %d, aim sweep %d frames, %d rematch(es); %u cores, load average %s\n",
                    o.table, o.seed, o.aimSweep, o.rematches, std::thread::hardware_concurrency(), loadAverage().c_str());
        std::fflush(stdout);
        Server server = Server::start(folder.path, secret);
        int loadConnections = 0;
        auto load = startLoad(o, server.port("rooms"), secret, loadConnections);
        if (load)
            std::printf("load: %d other matches (%d connections) at a match's pace through the same pool-server "
                        "(aim at 60 Hz for 2 s, then 20 ball-state arrays at 7.5/s, players alternating)\n",
                        o.loadRooms, loadConnections);
        std::fflush(stdout);
        MatchRun run = playMatch(o, server, folder.path);
        if (load) load->stop();
        server.program.kill(SIGTERM);
        server.program.wait();

        std::printf("%s: %.1f s wall, %d strikes; pool-server used %.2f cores meanwhile; load average at the end %s\n",
                    run.stoppedEarly ? "match stopped at the shot limit" : "whole match", run.wallSeconds, run.strikes,
                    run.serverCores, loadAverage().c_str());
        printWireFigures(run.a, run.b);
        if (folder.keep) std::printf("logs kept in %s\n", folder.path.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "online_match_bench: %s\n", e.what());
        return 1;
    }
}
