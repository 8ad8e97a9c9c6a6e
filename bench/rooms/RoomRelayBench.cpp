// The room relay benchmark: many concurrent two-player rooms on loopback at a match's pace, first
// against our room service, then (same run, same workload) against the loopback floor (a relay that
// only reads and writes each event's bytes, FloorRelay.h) and a Colyseus relay room. Prints
// connections held, relayed events per second, p50/p99 relay latency and memory per connection,
// and what the scheduler says of the relay and of its load drivers over the window (time on a CPU,
// time runnable but waiting for one), so that a figure taken on a busy machine says so.
//
//   rooms_relay_bench [--rooms 5000] [--seconds 20] [--warmup 3] [--pace 1] [--service-threads 4]
//                     [--driver-threads 4] [--service-cpus LIST] [--driver-cpus LIST] [--driver-spin]
//                     [--colyseus-dir DIR] [--colyseus-drivers 4] [--no-colyseus] [--no-floor] [--light-driver]
// --pace multiplies a match's event rate; --service-cpus pins our service and the Colyseus server
// alike (taskset), --driver-cpus the load drivers of both. --driver-spin makes our driver's threads
// poll instead of sleeping, so that no relayed frame pays for waking a client on the same machine
// (clients on other machines cost the service nothing of the kind); it makes the floor's driver poll
// too. The floor runs on our service's cores with as many threads, driven by the light driver
// (LightDriver.h); --light-driver drives our service with it too, instead of the game-like driver,
// so that both are measured with the same clients. run-relay-bench.sh beside this
// file installs Colyseus with npm and runs it.
#include "ChildProcess.h"
#include "CpuPinning.h"
#include "FloorRelay.h"
#include "LightDriver.h"
#include "RelayDriver.h"
#include "RelayWorkload.h"
#include "services/rooms/RoomService.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace pool::bench;
using namespace std::chrono_literals;

struct Options {
    int rooms = 5000;
    double seconds = 20;
    double warmup = 3;
    int serviceThreads = 4;
    int driverThreads = 4;
    int colyseusDrivers = 4;
    double pace = 1;
    std::string serviceCpus;
    std::string driverCpus;
    std::string colyseusDir;
    bool colyseus = true;
    bool floor = true;
    bool lightDriver = false;
    bool driverSpin = false;
    bool help = false;
};

constexpr const char* kUsage =
    "usage: rooms_relay_bench [--rooms 5000] [--seconds 20] [--warmup 3] [--pace 1] [--service-threads 4]\n"
    "                         [--driver-threads 4] [--service-cpus LIST] [--driver-cpus LIST] [--driver-spin]\n"
    "                         [--colyseus-dir DIR] [--colyseus-drivers 4] [--no-colyseus] [--no-floor]\n"
    "                         [--light-driver]\n";

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--rooms") o.rooms = std::stoi(value());
        else if (a == "--seconds") o.seconds = std::stod(value());
        else if (a == "--warmup") o.warmup = std::stod(value());
        else if (a == "--service-threads") o.serviceThreads = std::stoi(value());
        else if (a == "--driver-threads") o.driverThreads = std::stoi(value());
        else if (a == "--colyseus-drivers") o.colyseusDrivers = std::stoi(value());
        else if (a == "--colyseus-dir") o.colyseusDir = value();
        else if (a == "--pace") o.pace = std::stod(value());
        else if (a == "--service-cpus") o.serviceCpus = value();
        else if (a == "--driver-cpus") o.driverCpus = value();
        else if (a == "--no-colyseus") o.colyseus = false;
        else if (a == "--no-floor") o.floor = false;
        else if (a == "--light-driver") o.lightDriver = true;
        else if (a == "--driver-spin") o.driverSpin = true;
        else if (a == "--help") o.help = true;
        else throw std::invalid_argument("unknown option " + a);
    }
    return o;
}

// Latency for the report; the last bucket is open-ended.
std::string milliseconds(double micros) {
    char text[32];
    if (micros >= LatencyHistogram::microsOf(LatencyHistogram::kBuckets)) return ">20 s";
    std::snprintf(text, sizeof text, "%.3f ms", micros / 1000);
    return text;
}

// Each process holds one end of every connection: the soft limit goes up to the hard one.
rlim_t raiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// Cores used over the measured window, from the CPU time and the scheduler's times of a set of processes.
struct Usage {
    double cpu = 0;      // user and system time
    double running = 0;  // on a CPU
    double waiting = 0;  // runnable, waiting for a CPU
};

struct UsageSample {
    double cpu = 0;
    SchedulerTimes times;
};

UsageSample sample(const std::vector<int>& pids) {
    UsageSample s;
    for (int pid : pids) {
        s.cpu += cpuSecondsOf(pid);
        auto t = schedulerTimesOf(pid);
        s.times.running += t.running;
        s.times.waiting += t.waiting;
    }
    return s;
}

Usage usageBetween(const UsageSample& before, const UsageSample& after, double seconds) {
    return {(after.cpu - before.cpu) / seconds, (after.times.running - before.times.running) / seconds,
            (after.times.waiting - before.times.waiting) / seconds};
}

struct Figures {
    std::string system;
    int connections = 0;
    int failedRooms = 0;
    double eventsPerSecond = 0;   // relayed and received within the window
    double offeredPerSecond = 0;  // raised within the window
    double p50Micros = 0;
    double p99Micros = 0;
    std::optional<double> kbPerConnection;  // none where the relay's memory is the kernel's alone
    double cpuShare = 0;  // cores the relay used within the window (user and system time)
    Usage relay;
    Usage drivers;
    std::optional<double> lateP99Micros;  // how late our driver wrote its events
};

// The relay's and the drivers' use of the machine over the measured window: sampled after the
// warm-up and at its end, while the drivers stream.
void measureUsage(const Options& o, const std::vector<int>& relay, const std::vector<int>& drivers, Figures& f) {
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    auto relayBefore = sample(relay), driversBefore = sample(drivers);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    f.relay = usageBetween(relayBefore, sample(relay), o.seconds);
    f.drivers = usageBetween(driversBefore, sample(drivers), o.seconds);
    f.cpuShare = f.relay.cpu;
}

void print(const Figures& f) {
    char memory[32] = "    -";
    if (f.kbPerConnection) std::snprintf(memory, sizeof memory, "%5.1f", *f.kbPerConnection);
    std::printf("%-20s connections %6d (rooms failed %d)  events/s %7.0f of %7.0f raised  p50 %11s  p99 %11s  "
                "memory %s KiB/connection  CPU %.2f cores = %7.0f events per core-second\n",
                f.system.c_str(), f.connections, f.failedRooms, f.eventsPerSecond, f.offeredPerSecond, milliseconds(f.p50Micros).c_str(),
                milliseconds(f.p99Micros).c_str(), memory, f.cpuShare, f.eventsPerSecond / std::max(0.01, f.cpuShare));
    std::printf("%-20s relay waited for a CPU %.2f cores; drivers ran %.2f cores and waited for a CPU %.2f", "", f.relay.waiting,
                f.drivers.running, f.drivers.waiting);
    if (f.lateP99Micros) std::printf("; driver wrote events late by p99 %s", milliseconds(*f.lateP99Micros).c_str());
    std::printf("\n");
    std::fflush(stdout);
}

// "connected N failed F"
std::pair<int, int> parseConnected(const std::string& line) {
    std::istringstream in(line);
    std::string word, failedWord;
    int connections = 0, failed = 0;
    in >> word >> connections >> failedWord >> failed;
    return {connections, failed};
}

struct DriverResult {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    LatencyHistogram histogram;
};

// "result RECEIVED SENT HISTOGRAM..."
DriverResult parseResult(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    DriverResult r;
    in >> word >> r.received >> r.sent;
    std::string rest;
    std::getline(in, rest);
    r.histogram = LatencyHistogram::parse(rest);
    return r;
}

std::string need(std::optional<std::string> line, const char* what) {
    if (!line) throw std::runtime_error(std::string("no answer from the ") + what);
    return *line;
}

// The driver's report after the window, into the figures.
void readResults(const Options& o, ChildProcess& driver, const char* what, Figures& f) {
    auto result = parseResult(need(driver.pipe().readLine(std::chrono::seconds(static_cast<int>(o.warmup + o.seconds) + 120)), what));
    auto lateness = need(driver.pipe().readLine(std::chrono::seconds(60)), what);
    f.lateP99Micros = LatencyHistogram::parse(lateness.substr(lateness.find(' ') + 1)).quantile(0.99);
    f.eventsPerSecond = static_cast<double>(result.received) / o.seconds;
    f.offeredPerSecond = static_cast<double>(result.sent) / o.seconds;
    f.p50Micros = result.histogram.quantile(0.50);
    f.p99Micros = result.histogram.quantile(0.99);
}

Figures benchOurService(const Options& o, ChildProcess& driver) {
    pool::services::rooms::RoomServiceConfig config;
    config.secret = "bench-secret";
    config.threads = static_cast<unsigned>(o.serviceThreads);
    config.maxConnections = 1 << 20;
    // A faster pace sends more frames per client than the abuse limit allows a player; the relay
    // is what is measured, as Colyseus's room has no such limit.
    config.maxEventsPerSecond = 1e6;
    config.frameBurst = 1e6;
    pool::services::rooms::RoomService service(config);
    service.start();
    long before = residentKbOf(getpid());
    driver.pipe().writeLine("port " + std::to_string(service.port()));
    auto [connections, failed] = parseConnected(need(driver.pipe().readLine(10min), "room driver"));
    long after = residentKbOf(getpid());
    Figures f{"pool room service", static_cast<int>(service.connectionCount()), failed};
    std::printf("pool room service: %zu of %zu rooms have members on more than one I/O thread\n", service.roomsSpanningThreads(),
                service.roomCount());
    f.kbPerConnection = connections ? static_cast<double>(after - before) / connections : 0;
    driver.pipe().writeLine("go");
    measureUsage(o, {getpid()}, {driver.pid()}, f);
    readResults(o, driver, "room driver", f);
    service.stop();
    return f;
}

Figures benchFloor(const Options& o, ChildProcess& driver) {
    FloorRelay relay(o.serviceThreads);
    driver.pipe().writeLine("port " + std::to_string(relay.port()));
    auto failed = parseConnected(need(driver.pipe().readLine(10min), "floor driver")).second;
    Figures f{"loopback floor", static_cast<int>(relay.connectionCount()), failed};
    driver.pipe().writeLine("go");
    measureUsage(o, {getpid()}, {driver.pid()}, f);
    readResults(o, driver, "floor driver", f);
    relay.stop();
    if (relay.shortSends()) std::printf("loopback floor: %zu sends were cut short (frames lost)\n", relay.shortSends());
    return f;
}

std::uint16_t freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The command run on the given cores, through taskset, so that every thread of the program is pinned.
std::vector<std::string> pinned(const std::string& cpus, std::vector<std::string> argv) {
    if (cpus.empty()) return argv;
    argv.insert(argv.begin(), {"taskset", "-c", cpus});
    return argv;
}

std::optional<Figures> benchColyseus(const Options& o) {
    if (!std::filesystem::exists(std::filesystem::path(o.colyseusDir) / "node_modules" / "@colyseus" / "core")) {
        std::printf("Colyseus: not installed in %s (run-relay-bench.sh installs it with npm); skipped\n", o.colyseusDir.c_str());
        return std::nullopt;
    }
    std::uint16_t port = freePort();
    ChildProcess server = ChildProcess::spawn(pinned(o.serviceCpus, {"node", "server.js", std::to_string(port)}), o.colyseusDir);
    for (;;) {
        auto line = server.pipe().readLine(60s);
        if (!line) throw std::runtime_error("the Colyseus server did not start");
        if (line->rfind("listening", 0) == 0) break;
    }
    long before = server.residentKb();
    std::vector<ChildProcess> drivers;
    int perDriver = o.rooms / o.colyseusDrivers;
    for (int d = 0; d < o.colyseusDrivers; ++d) {
        int count = d == o.colyseusDrivers - 1 ? o.rooms - perDriver * d : perDriver;
        drivers.push_back(ChildProcess::spawn(pinned(o.driverCpus, {"node", "driver.js", std::to_string(port), std::to_string(count),
                                                                    std::to_string(perDriver * d), std::to_string(o.warmup),
                                                                    std::to_string(o.seconds), std::to_string(o.pace)}),
                                              o.colyseusDir));
    }
    Figures f{"Colyseus 0.17 relay"};
    for (auto& d : drivers) {
        auto [connections, failed] = parseConnected(need(d.pipe().readLine(20min), "Colyseus driver"));
        f.connections += connections;
        f.failedRooms += failed;
    }
    long after = server.residentKb();
    f.kbPerConnection = f.connections ? static_cast<double>(after - before) / f.connections : 0;
    for (auto& d : drivers) d.pipe().writeLine("go");
    std::vector<int> driverPids;
    for (auto& d : drivers) driverPids.push_back(d.pid());
    measureUsage(o, {server.pid()}, driverPids, f);
    LatencyHistogram all;
    std::uint64_t received = 0, sent = 0;
    for (auto& d : drivers) {
        auto result =
            parseResult(need(d.pipe().readLine(std::chrono::seconds(static_cast<int>(o.warmup + o.seconds) + 120)), "Colyseus driver"));
        received += result.received;
        sent += result.sent;
        all.merge(result.histogram);
    }
    f.eventsPerSecond = static_cast<double>(received) / o.seconds;
    f.offeredPerSecond = static_cast<double>(sent) / o.seconds;
    f.p50Micros = all.quantile(0.50);
    f.p99Micros = all.quantile(0.99);
    for (auto& d : drivers) d.stop();
    server.stop();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o = parse(argc, argv);
        if (o.help) {
            std::printf("%s", kUsage);
            return 0;
        }
        if (o.colyseusDir.empty())
            o.colyseusDir = (std::filesystem::path(argv[0]).parent_path() / "colyseus").string();
        rlim_t limit = raiseDescriptorLimit();
        std::printf("room relay: %d rooms (%d connections), %.0f s measured after %.0f s warm-up; descriptor limit %llu\n",
                    o.rooms, 2 * o.rooms, o.seconds, o.warmup, static_cast<unsigned long long>(limit));
        std::printf("pace: aim rotations at 60 Hz for 2 s, then 20 ball-state arrays (48 vectors) at 7.5/s, players alternating, "
                    "times %.2f\n", o.pace);
        std::printf("service: %d thread(s) on CPUs %s; drivers on CPUs %s%s%s\n", o.serviceThreads,
                    o.serviceCpus.empty() ? "any" : o.serviceCpus.c_str(), o.driverCpus.empty() ? "any" : o.driverCpus.c_str(),
                    o.driverSpin ? ", ours polling" : "", o.lightDriver ? ", ours the light driver" : "");
        std::fflush(stdout);

        // The driver is forked before any thread starts.
        DriverOptions driverOptions{0, o.rooms, o.driverThreads, o.warmup, o.seconds, o.pace, "bench-secret", o.driverSpin};
        ChildProcess driver = ChildProcess::fork([&](LinePipe& pipe) {
            pinToCpus(o.driverCpus);
            auto port = pipe.readLine(10min);
            if (!port) return 1;
            driverOptions.port = static_cast<std::uint16_t>(std::stoi(port->substr(5)));
            return o.lightDriver ? runLightDriver(driverOptions, LightWire::Rooms, pipe) : runRelayDriver(driverOptions, pipe);
        });
        std::optional<ChildProcess> floorDriver;
        if (o.floor) {
            DriverOptions floorOptions = driverOptions;
            floorDriver.emplace(ChildProcess::fork([&](LinePipe& pipe) {
                pinToCpus(o.driverCpus);
                auto port = pipe.readLine(30min);
                if (!port) return 1;
                floorOptions.port = static_cast<std::uint16_t>(std::stoi(port->substr(5)));
                return runLightDriver(floorOptions, LightWire::Floor, pipe);
            }));
        }
        std::string everyCpu = currentCpus();
        pinToCpus(o.serviceCpus);  // after the forks: the drivers have their own cores
        Figures ours = benchOurService(o, driver);
        driver.stop();
        print(ours);
        if (floorDriver) {
            Figures floor = benchFloor(o, *floorDriver);
            floorDriver->stop();
            print(floor);
            auto cpuPerEvent = [](const Figures& f) { return f.cpuShare / std::max(1.0, f.eventsPerSecond); };
            std::printf("ratio (pool / loopback floor): CPU per event %.2f, p50 %.2f, p99 %.2f\n",
                        cpuPerEvent(ours) / std::max(1e-12, cpuPerEvent(floor)), ours.p50Micros / std::max(1.0, floor.p50Micros),
                        ours.p99Micros / std::max(1.0, floor.p99Micros));
        }
        pinToCpus(everyCpu);  // the Colyseus processes get theirs through taskset

        if (!o.colyseus) return 0;
        auto theirs = benchColyseus(o);
        if (!theirs) return 0;
        print(*theirs);
        auto perCore = [](const Figures& f) { return f.eventsPerSecond / std::max(0.01, f.cpuShare); };
        std::printf("ratio (pool / Colyseus): events/s %.2f, events per core-second %.2f, p50 %.2f, p99 %.2f, memory per connection %.2f\n",
                    ours.eventsPerSecond / std::max(1.0, theirs->eventsPerSecond), perCore(ours) / std::max(1.0, perCore(*theirs)),
                    ours.p50Micros / std::max(1.0, theirs->p50Micros), ours.p99Micros / std::max(1.0, theirs->p99Micros),
                    ours.kbPerConnection.value_or(0) / std::max(0.001, theirs->kbPerConnection.value_or(0)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rooms_relay_bench: %s\n", e.what());
        return 1;
    }
}
