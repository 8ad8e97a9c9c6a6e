// Back-end throughput on loopback with keep-alive clients, for one or two pool-server binaries in
// the same run (to compare an earlier front door with this one): get user data with 16, 64 and
// 1,000 clients (requests/s, p50/p99, the server's CPU per request), update user data, the
// economy's stake-and-payout pairs with 1,000 clients (pairs/s, p50/p99 of a pair), memory per open
// connection, and the reads again during a storm of e-mail logins at the production Argon2id cost,
// as a share of the reads alone. Each server runs as a child process of its own. Prints its
// figures; run on purpose. With --postgres the same phases run again against a server that keeps
// its records in a PostgreSQL server of the bench's own (every commit on disk, as SQLite's), beside
// the SQLite one.
//
//   backend_bench [--seconds S=5] [--before OLD_POOL_SERVER] [--after POOL_SERVER=beside this] [--postgres]

#include <utility>  // Boost.Asio 1.74 uses std::exchange without including it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <signal.h>
#include "support/TestPostgres.h"

#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/ServiceKey.h"
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Drives a server from spawn to shutdown in benchServer and hands its numbers back as Figures,
// which main and comparePostgres turn into ratios. ServerProcess starts the child and learns its
// port, makeAccounts fills it with players, and small functions over those accounts build random
// requests. measured reads the child's CPU time on both sides of runPhase, which plays the
// requests through clientLoop coroutines and merges their logs once the threads have joined.
// StormClients has threads of its own that stay idle until switched on, so the same object serves
// the windows with and without logins.
extern char** environ;

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = net::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kTitle = "BE4C";
constexpr const char* kSecret = "bench-secret-bench-secret";
// Players that the load phases pick from at random. The storm's e-mail accounts are registered
// separately and are not among them.
constexpr int kAccounts = 300;
constexpr int kStormClients = 32;
constexpr int kReadClients = 16;
constexpr int kBusyClients = 64;
constexpr int kClientThreads = 8;  // enough that the clients are not what limits the rate
constexpr int kManyClients = 1000;
constexpr int kIdleConnections = 2000;
// The storm comparison splits the phase length into this many window pairs: at the default 5 s,
// each window lasts 1 s.
constexpr int kStormRounds = 5;

// What a request needs to act as a player: the id names whose data or match it is, the ticket goes
// into the session header.
struct Account {
    std::string playerId;
    std::string ticket;
};

// Outcome of one phase or window. A request here is one latency sample, so a stake with its payout
// counts once, while failures are counted per HTTP response or broken connection. runPhase leaves
// the CPU time at 0; measured fills it in.
struct PhaseResult {
    double serverCpuSeconds = 0;
    std::size_t requests = 0;
    std::size_t failures = 0;
    double seconds = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    double perSecond() const { return seconds > 0 ? requests / seconds : 0; }
};

using Request = bhttp::request<bhttp::string_body>;
using Response = bhttp::response<bhttp::string_body>;

Request postRequest(const std::string& route, const json& body, const std::string& ticket = "") {
    Request request{bhttp::verb::post, route, 11};
    request.set(bhttp::field::host, "127.0.0.1");
    request.set(bhttp::field::content_type, "application/json");
    if (!ticket.empty()) request.set("X-Session-Ticket", ticket);
    request.body() = body.dump();
    request.keep_alive(true);
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();
    return request;
}

// ---- a pool-server child process ----------------------------------------------------------

long statusKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps a field from matching a longer name that starts the same way. stol skips
        // the padding and stops at the unit, so "VmRSS:   20480 kB" gives 20480, and a plain count
        // such as Threads works as well.
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    }
    // Reached when the status file cannot be read, for instance because the process is gone, or
    // when it lacks the field.
    return -1;
}

// Owns one child server and its folder: the constructor returns once the port is known, and the
// destructor stops the child before deleting its files. The figures are read from /proc by pid, so
// the server needs no support for being measured.
class ServerProcess {
public:
    ServerProcess(const std::string& binary, const fs::path& folder, const std::vector<std::string>& extraArgs)
        : folder_(folder) {
        fs::create_directories(folder_);
        auto config = folder_ / "bench.toml";
        // Every bench client shares 127.0.0.1: the per-address limits would stop it.
        std::ofstream(config) << "[backend.throttle]\nlogin_failures_per_address = 1000000\n";
        auto ports = folder_ / "ports";
        // Port 0 lets the system choose a free port, so the real one has to come back through the
        // ports file. The secret is the one benchServer later derives the service key from.
        std::vector<std::string> args = {binary, "--services", "backend", "--backend-port", "0", "--config", config,
                                         "--data-dir", folder_ / "data", "--title-id", kTitle, "--log-level", "warn",
                                         "--ports-file", ports, "--secret", kSecret};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        // EXTRA_SERVER_ARGS="--http-threads 16" and the like, to compare settings.
        if (const char* extra = std::getenv("EXTRA_SERVER_ARGS")) {
            std::istringstream words(extra);
            for (std::string word; words >> word;) args.push_back(word);
        }
        // argv holds pointers into the strings of args, so args must not change or go away before
        // the spawn. The closing null pointer marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // These change the bench's own environment, which the child receives through environ. They
        // point at the bench folder, so that a lookup of the user's directories does not reach
        // real settings or data. A later ServerProcess overwrites them with its own folder.
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
        // posix_spawn returns an error number and 0 on success; the path is used as given, without
        // a search of PATH.
        if (posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + binary);
        port_ = waitForPort(ports);
    }
    ~ServerProcess() {
        // The order matters: the child is asked to stop, then waited for, and only then does its
        // folder go, because it may still be writing there. Waiting also reaps the process. The
        // error_code form of remove_all reports a failed deletion without throwing out of the
        // destructor.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::uint16_t port() const { return port_; }
    long rssKiB() const { return statusKiB(pid_, "VmRSS"); }
    long threads() const { return statusKiB(pid_, "Threads"); }
    /// CPU seconds the server has used so far (user + system), whatever else runs on the machine.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The second field of the stat line is the program name in parentheses, which may itself
        // contain spaces or parentheses. Cutting after the last ')' and its space makes the state,
        // field 3, the first word left.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            // Fields 14 and 15 are user and system time in clock ticks. At 100 ticks per second,
            // 180 and 70 ticks add up to 2.5 s.
            if (i == 14 || i == 15) ticks += std::stol(field);
        }
        return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    pid_t pid() const { return pid_; }

private:
    std::uint16_t waitForPort(const fs::path& ports) {
        // Polls for about 30 s, 3000 tries 10 ms apart. A file that is missing, still empty or
        // does not begin with "backend = <port>" counts as not ready yet and is opened afresh on
        // the next try.
        for (int i = 0; i < 3000; ++i) {
            std::ifstream in(ports);
            std::string name, equals;
            int port = 0;
            if (in >> name >> equals >> port && name == "backend") return static_cast<std::uint16_t>(port);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        throw std::runtime_error("the server wrote no ports file");
    }

    fs::path folder_;
    pid_t pid_ = 0;
    std::uint16_t port_ = 0;
};

// ---- keep-alive clients on a few threads ------------------------------------------------------

// What one step of a client sends: one request, or several in a row (a stake and its payout),
// timed together.
using MakeRequest = std::function<std::vector<Request>(std::mt19937&)>;

// Adapts a function that makes one request to the batch form clientLoop expects. The function is
// copied, but whatever it captured by reference is still shared and must outlive the phase.
template <typename F>
MakeRequest single(F make) {
    return [make](std::mt19937& rng) { return std::vector<Request>{make(rng)}; };
}

// Each client writes to a log of its own, so recording a sample takes no lock. runPhase reads the
// logs after its threads have ended.
struct ClientLog {
    std::vector<double> latenciesMs;
    std::size_t failures = 0;
};

// One client: the outer loop opens a connection, the inner one sends batches over it until the
// time is up or the server closes it. The deadline is checked between batches, so a batch begun
// just before it still finishes. An exception, such as a refused connection or a timeout, counts
// as one failure, drops the batch's sample and leads to a new connection.
net::awaitable<void> clientLoop(tcp::endpoint endpoint, MakeRequest make, Clock::time_point end, ClientLog& log,
                                unsigned seed) {
    // Seeded with the client's index, so client 7 draws the same random numbers in this phase
    // whichever server is being measured.
    std::mt19937 rng(seed);
    auto executor = co_await net::this_coro::executor;
    while (Clock::now() < end) {
        beast::tcp_stream stream(executor);
        try {
            stream.expires_after(std::chrono::seconds(30));
            co_await stream.async_connect(endpoint, net::use_awaitable);
            // Without this, a small request could be held back while an earlier segment awaits its
            // acknowledgement, and that delay would show up as server latency. The socket exists
            // only once the connect has opened it.
            stream.socket().set_option(tcp::no_delay(true));
            beast::flat_buffer buffer;
            bool open = true;
            while (open && Clock::now() < end) {
                // Requests are built before the clock starts, so making the JSON does not count as
                // latency.
                auto requests = make(rng);
                auto before = Clock::now();
                for (auto& request : requests) {
                    // The limit covers the operations that follow until it is set again, so each
                    // request gets a fresh 30 s rather than a share of one limit for the
                    // connection.
                    stream.expires_after(std::chrono::seconds(30));
                    co_await bhttp::async_write(stream, request, net::use_awaitable);
                    Response response;
                    co_await bhttp::async_read(stream, buffer, response, net::use_awaitable);
                    // An answer other than 200 is a failure but does not end the batch, and its
                    // time still enters the latencies.
                    if (response.result_int() != 200) ++log.failures;
                    open = open && response.keep_alive();
                }
                // One sample for the whole batch: a stake answered in 2 ms and a payout in 3 ms
                // are recorded as 5 ms.
                log.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
        } catch (const std::exception&) {
            ++log.failures;
        }
    }
}

// Runs the clients as coroutines shared among a few threads, so 1000 clients do not need 1000
// threads. The clients are spawned before the threads start, since run() returns at once when
// there is no work; it returns for good when the last client has finished.
PhaseResult runPhase(std::uint16_t port, int clients, double seconds, const MakeRequest& make) {
    net::io_context io;
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    // Sized once up front, because the coroutines hold references to its elements.
    std::vector<ClientLog> logs(clients);
    auto start = Clock::now();
    auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < clients; ++c)
        net::co_spawn(io, clientLoop(endpoint, make, end, logs[c], static_cast<unsigned>(c)), net::detached);
    std::vector<std::thread> threads;
    for (int t = 0; t < kClientThreads; ++t) threads.emplace_back([&] { io.run(); });
    for (auto& t : threads) t.join();
    PhaseResult result;
    // Taken after the join, so the time includes batches that ran past the deadline. Their samples
    // are counted too, which keeps the rate consistent.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& log : logs) {
        all.insert(all.end(), log.latenciesMs.begin(), log.latenciesMs.end());
        result.failures += log.failures;
    }
    std::sort(all.begin(), all.end());
    result.requests = all.size();
    if (!all.empty()) {
        // Percentiles are positions in the sorted samples: of 1000, p50 is the one at index 500
        // and p99 the one at index 990. With 100 samples or fewer, p99 lands on the last one and
        // equals the maximum. Without samples the figures stay 0.
        result.p50Ms = all[all.size() / 2];
        result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        result.maxMs = all.back();
    }
    return result;
}

// Adds a window's requests to a phase: latencies as the weighted figures of the longer window.
void add(PhaseResult& total, const PhaseResult& window) {
    // The percentiles are not merged: the total keeps the largest value among the windows that had
    // requests. Windows with a p99 of 3, 5 and 4 ms give 5 ms, so one disturbed window sets the
    // figure.
    if (window.requests > 0 && (total.requests == 0 || window.p99Ms > total.p99Ms)) total.p99Ms = window.p99Ms;
    if (window.requests > 0 && (total.requests == 0 || window.p50Ms > total.p50Ms)) total.p50Ms = window.p50Ms;
    total.maxMs = std::max(total.maxMs, window.maxMs);
    total.requests += window.requests;
    total.failures += window.failures;
    // Requests and seconds both add up, so perSecond gives the rate over the windows together,
    // without the pauses between them.
    total.seconds += window.seconds;
    total.serverCpuSeconds += window.serverCpuSeconds;
}

// One request on a connection of its own, blocking.
std::optional<json> call(std::uint16_t port, const Request& request) {
    // For setup calls outside the timed phases. A failed connect, write or read, or a status other
    // than 200, gives nullopt; each step is skipped once ec is set.
    net::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return std::nullopt;
    bhttp::write(stream, request, ec);
    beast::flat_buffer buffer;
    Response response;
    if (!ec) bhttp::read(stream, buffer, response, ec);
    if (ec || response.result_int() != 200) return std::nullopt;
    // With exceptions turned off, a body that is not valid JSON gives a discarded value instead of
    // a throw.
    return json::parse(response.body(), nullptr, false);
}

// Creates the players over HTTP, one call after another. A failed login ends the run, because the
// phases need its id and ticket; the results of the other calls are not looked at. The starting
// grant supplies the coins that the stake phase spends.
std::vector<Account> makeAccounts(std::uint16_t port) {
    std::vector<Account> accounts;
    for (int i = 0; i < kAccounts; ++i) {
        auto login = call(port, postRequest("/client/login-with-custom-id", {{"titleId", kTitle},
                                                                             {"customId", "bench-" + std::to_string(i)},
                                                                             {"createAccount", true}}));
        if (!login) throw std::runtime_error("a bench account could not log in");
        Account account{(*login)["playerId"], (*login)["sessionTicket"]};
        json data = {{"PlayerName", "Player" + std::to_string(i)}, {"UsedCue", "'0';'0';'0';'0'"},
                     {"LoggedType", "Guest"}, {"FirstTitleLogin", "1"}};
        call(port, postRequest("/client/update-user-data", {{"data", data}}, account.ticket));
        // The balance, "Coins" and "Cues" come from the server's own starting grant.
        call(port, postRequest("/client/claim-starting-grant", {{"requestId", "grant"}}, account.ticket));
        accounts.push_back(account);
    }
    for (int i = 0; i < kStormClients; ++i) {
        // The name pattern and password must match those in StormClients::loop, or the storm would
        // measure refused logins. These accounts are not returned, so the load phases never pick
        // them.
        call(port, postRequest("/client/register-user", {{"titleId", kTitle},
                                                        {"email", "storm" + std::to_string(i) + "@example.com"},
                                                        {"password", "storm-password"}}));
    }
    return accounts;
}

// Clients that log in by e-mail again and again on keep-alive connections while told to run.
class StormClients {
public:
    // The threads start at once but only poll until run(true). Starting them in the body means the
    // members they read are already initialised.
    explicit StormClients(std::uint16_t port) {
        for (int t = 0; t < kStormClients; ++t) threads_.emplace_back([this, port, t] { loop(port, t); });
    }
    ~StormClients() {
        // A thread sees the flag after its current login has been answered, so the join can wait
        // for that long.
        stopping_ = true;
        for (auto& t : threads_) t.join();
    }
    // Calls have to alternate, on then off, because switching off adds the time since the last
    // start. started_ and busySeconds_ are plain members: the threads do not touch them, only the
    // caller does. Switching on sets the start time before the flag, so no login is counted ahead
    // of its clock.
    void run(bool on) {
        if (on) started_ = Clock::now();
        else busySeconds_ += std::chrono::duration<double>(Clock::now() - started_).count();
        running_ = on;
    }
    // Valid after run(false), since a stretch still running is not yet in busySeconds_.
    double loginsPerSecond() const { return busySeconds_ > 0 ? logins_ / busySeconds_ : 0; }

private:
    void loop(std::uint16_t port, int t) {
        // Built once and sent again for each login, on blocking calls, as each thread serves a
        // single client.
        Request login = postRequest("/client/login-with-email", {{"titleId", kTitle},
                                                                 {"email", "storm" + std::to_string(t) + "@example.com"},
                                                                 {"password", "storm-password"}});
        net::io_context io;
        std::optional<beast::tcp_stream> stream;
        beast::flat_buffer buffer;
        while (!stopping_) {
            if (!running_) {
                // An idle client wakes every 5 ms, which costs little and is short beside the 200
                // ms benchServer waits after a switch.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            beast::error_code ec;
            if (!stream) {
                stream.emplace(io);
                stream->connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
            }
            Response response;
            if (!ec) bhttp::write(*stream, login, ec);
            if (!ec) bhttp::read(*stream, buffer, response, ec);
            // After an error or a server's close, the next pass has to connect again. The buffer
            // is emptied as well, or bytes left from the old connection would be parsed as the
            // start of the next answer.
            if (ec || !response.keep_alive()) {
                stream.reset();
                buffer.clear();
            }
            // A login answered after the storm was switched off is left out, because its stretch
            // of time has already been closed.
            if (!ec && response.result_int() == 200 && running_) ++logins_;
        }
    }

    std::vector<std::thread> threads_;
    std::atomic<bool> running_ = false, stopping_ = false;
    std::atomic<std::size_t> logins_ = 0;
    Clock::time_point started_;
    double busySeconds_ = 0;
};

// ---- memory per open connection -------------------------------------------------------------

// Opens `count` keep-alive connections that each made one request, and measures the server.
double kibPerConnection(const ServerProcess& server, int count, const Request& request) {
    // Compares the server's resident memory before and after opening the connections. The context
    // runs on this thread alone. One exchange per connection makes the server allocate what it
    // keeps for a client that has been served.
    net::io_context io;
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), server.port());
    long before = server.rssKiB();
    // Keeps the streams, and so the connections, open after their coroutines end, until the second
    // memory reading. The pointers let the vector grow without moving a stream that a coroutine is
    // using.
    std::vector<std::unique_ptr<beast::tcp_stream>> open;
    std::atomic<int> answered = 0;
    for (int i = 0; i < count; ++i) {
        open.push_back(std::make_unique<beast::tcp_stream>(io));
        net::co_spawn(io, [&, stream = open.back().get()]() -> net::awaitable<void> {
            try {
                co_await stream->async_connect(endpoint, net::use_awaitable);
                Request copy = request;
                co_await bhttp::async_write(*stream, copy, net::use_awaitable);
                beast::flat_buffer buffer;
                Response response;
                co_await bhttp::async_read(*stream, buffer, response, net::use_awaitable);
                ++answered;
            } catch (const std::exception&) {
            }
        }, net::detached);
    }
    // Ends as soon as the last coroutine is done, and after 20 s at the latest. Connections that
    // failed or were cut off show up as a lower answered count.
    io.run_for(std::chrono::seconds(20));
    long after = server.rssKiB();
    std::printf("  %d connections open (%d answered), server threads %ld, RSS %ld -> %ld KiB\n", count, answered.load(),
                server.threads(), before, after);
    // Divides by the number asked for, not the number answered: growth from 50000 to 90000 KiB
    // over 2000 connections is 20 KiB each.
    return static_cast<double>(after - before) / count;
}

// ---- the run --------------------------------------------------------------------------------

void print(const char* name, const PhaseResult& r) {
    // CPU time is shown per request: 2 s spent on 40000 requests is 50 us each. A phase without
    // requests prints 0 instead of dividing by it.
    std::printf("  %-36s %9.0f req/s   p50 %8.3f ms   p99 %8.3f ms   max %9.3f ms   server CPU %6.1f us/req"
                "   (%zu requests, %zu failed)\n",
                name, r.perSecond(), r.p50Ms, r.p99Ms, r.maxMs,
                r.requests ? 1e6 * r.serverCpuSeconds / static_cast<double>(r.requests) : 0.0, r.requests, r.failures);
}

// A phase with the server's CPU time counted.
PhaseResult measured(const ServerProcess& server, int clients, double seconds, const MakeRequest& make) {
    // The difference covers whatever the server did in the meantime, not just the work for these
    // clients.
    double before = server.cpuSeconds();
    PhaseResult result = runPhase(server.port(), clients, seconds, make);
    result.serverCpuSeconds = server.cpuSeconds() - before;
    return result;
}

// One server's results, kept so that two runs can be compared. storm and stormAlone come from
// alternating windows and belong together; reads16 is a separate, uninterrupted phase with the
// same number of clients.
struct Figures {
    PhaseResult reads16, reads64, reads1000, writes, pairs, storm, stormAlone;
    double kibPerConnection = 0;
    double loginsPerSecond = 0;
};

Figures benchServer(const std::string& label, const std::string& binary, double seconds,
                    const std::vector<std::string>& extraArgs = {}) {
    // The process id and the label keep runs side by side, and the servers within one run, out of
    // each other's folders.
    auto folder = fs::temp_directory_path() / ("pool-backend-bench-" + std::to_string(::getpid()) + "-" + label);
    ServerProcess server(binary, folder, extraArgs);
    std::printf("%s: %s on port %u, pid %d\n", label.c_str(), binary.c_str(), server.port(), server.pid());
    std::fflush(stdout);
    auto accounts = makeAccounts(server.port());
    // The reader and the target are drawn independently, so most reads ask for another player's
    // data. The accounts are captured by reference and are not changed after this point, so the
    // client threads can share them.
    auto readRandom = single([&](std::mt19937& rng) {
        const auto& reader = accounts[rng() % accounts.size()];
        const auto& target = accounts[rng() % accounts.size()];
        return postRequest("/client/get-user-data", {{"playerId", target.playerId}}, reader.ticket);
    });
    // Gives each write a new name, so no update repeats a value already stored. It is atomic
    // because the client threads share it.
    std::atomic<int> names = 0;
    auto writeOwn = single([&](std::mt19937& rng) {
        const auto& writer = accounts[rng() % accounts.size()];
        return postRequest("/client/update-user-data", {{"data", {{"PlayerName", std::to_string(++names)}}}},
                           writer.ticket);
    });
    // The room service's calls: a match of two random players opened with a stake of 1 coin and
    // paid out to one of them (a random walk, so the 500 starting coins last).
    std::atomic<long> matches = 0;
    // Derived from the secret the server was started with, so both sides arrive at the same key.
    const std::string key = pool::services::deriveServiceKey(kSecret, pool::protocol::economy::kServiceKeyPurpose);
    auto stakeAndPayout = [&](std::mt19937& rng) {
        const auto& a = accounts[rng() % accounts.size()];
        // A pointer, so that it can be drawn again until the two players differ.
        const Account* b = &accounts[rng() % accounts.size()];
        while (b->playerId == a.playerId) b = &accounts[rng() % accounts.size()];
        // The shared counter makes the match id unique across the clients, so no two pairs work on
        // the same match.
        std::string id = "bench-" + std::to_string(++matches);
        auto open = postRequest("/service/open-match", {{"matchId", id}, {"players", {a.playerId, b->playerId}}, {"stake", 1}});
        auto settle = postRequest("/service/settle-match", {{"matchId", id}, {"winner", rng() % 2 ? a.playerId : b->playerId}});
        open.set("X-Service-Key", key);
        settle.set("X-Service-Key", key);
        // clientLoop sends these in order and waits for each answer, so the stake has been
        // answered before its payout goes out.
        return std::vector<Request>{open, settle};
    };
    Figures f;
    // First, while the server has not yet grown for the load phases.
    std::mt19937 rng(1);
    // One request is drawn and sent by all the connections, with a fixed seed, so the servers
    // compared get the same draw.
    f.kibPerConnection = kibPerConnection(server, kIdleConnections, readRandom(rng).front());
    std::printf("  %-36s %9.1f KiB\n", "memory per open connection", f.kibPerConnection);
    f.reads16 = measured(server, kReadClients, seconds, readRandom);
    print("get user data, 16 clients", f.reads16);
    f.reads64 = measured(server, kBusyClients, seconds, readRandom);
    print("get user data, 64 clients", f.reads64);
    f.reads1000 = measured(server, kManyClients, seconds, readRandom);
    print("get user data, 1000 clients", f.reads1000);
    f.writes = measured(server, kReadClients, seconds, writeOwn);
    print("update user data, 16 clients", f.writes);
    f.pairs = measured(server, kManyClients, seconds, stakeAndPayout);
    std::printf("  %-36s %9.0f pairs/s p50 %8.3f ms   p99 %8.3f ms   max %9.3f ms   (%zu pairs, %zu requests failed)\n",
                "stake + payout, 1000 clients", f.pairs.perSecond(), f.pairs.p50Ms, f.pairs.p99Ms, f.pairs.maxMs,
                f.pairs.requests, f.pairs.failures);

    // The storm: e-mail logins with the right password, each an Argon2id verification. Windows
    // of reads alone and reads during the storm alternate, so that both see the same load of a
    // shared machine.
    StormClients storm(server.port());
    PhaseResult alone, during;
    for (int round = 0; round < kStormRounds; ++round) {
        add(alone, measured(server, kReadClients, seconds / kStormRounds, readRandom));
        storm.run(true);
        // Lets the logins get under way before the window starts, so that it does not begin with
        // quiet reads. The wait is outside measured but inside the storm's own busy time.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        add(during, measured(server, kReadClients, seconds / kStormRounds, readRandom));  // CPU with the hashes
        storm.run(false);
        // Gives logins still in progress time to finish, so they do not weigh on the next window
        // of reads alone.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    f.loginsPerSecond = storm.loginsPerSecond();
    f.storm = during;
    f.stormAlone = alone;
    print("get user data, windows beside storm", alone);
    print("get user data during login storm", during);
    std::printf("  %-36s %9.1f logins/s from %d clients\n", "login storm", f.loginsPerSecond, kStormClients);
    std::printf("  reads during the storm: %.0f%% of the reads alone in the windows between (target 80%%)\n",
                100.0 * during.perSecond() / alone.perSecond());
    return f;
}

// The same phases on PostgreSQL, and the figures beside SQLite's.
void comparePostgres(const Figures& sqlite, const std::string& binary, double seconds) {
    // Lives until the function returns. benchServer stops its own child before returning, so the
    // database outlasts the server that uses it.
    pool::testing::TestPostgres server({.durable = true});
    std::string url = server.createDatabase();
    Figures pg = benchServer("postgresql", binary, seconds, {"--database", url});
    // Takes SQLite's result first but prints PostgreSQL's first. The factor is PostgreSQL over
    // SQLite: 8000 against 10000 req/s prints 0.80x.
    auto line = [](const char* name, const PhaseResult& s, const PhaseResult& p) {
        std::printf("  %-30s %9.0f vs %9.0f req/s (%.2fx)   p99 %7.3f vs %7.3f ms\n", name, p.perSecond(),
                    s.perSecond(), p.perSecond() / s.perSecond(), p.p99Ms, s.p99Ms);
    };
    std::printf("PostgreSQL vs SQLite, same clients:\n");
    line("get user data, 16 clients", sqlite.reads16, pg.reads16);
    line("get user data, 1000 clients", sqlite.reads1000, pg.reads1000);
    line("update user data, 16 clients", sqlite.writes, pg.writes);
    line("reads during the login storm", sqlite.storm, pg.storm);
}

// Raises the soft limit on open files to the hard one, which needs no privilege. Each connection
// takes a descriptor here and another in the server, and a common soft limit of 1024 would not
// hold 2000 of them. The child inherits the limit, so this has to run before a server is spawned.
void raiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5.0;
    std::string before;
    // Starts from the executable's real location, not the working directory:
    // /b/bench/backend/backend_bench leads to /b/pool-server.
    std::string after = (fs::canonical("/proc/self/exe").parent_path() / "../../pool-server").lexically_normal();
    bool postgres = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        bool hasValue = i + 1 < argc;
        // A flag that needs a value but comes last matches none of these branches and ends in the
        // usage message with exit code 2.
        if (flag == "--seconds" && hasValue) seconds = std::atof(argv[++i]);
        else if (flag == "--before" && hasValue) before = argv[++i];
        else if (flag == "--after" && hasValue) after = argv[++i];
        else if (flag == "--postgres") postgres = true;
        else {
            std::fprintf(stderr, "usage: backend_bench [--seconds S] [--before OLD_POOL_SERVER] [--after POOL_SERVER] "
                                 "[--postgres]\n");
            return 2;
        }
    }
    raiseFileLimit();
    // A write to a connection the server has closed then fails with an error the clients can
    // count, instead of ending the bench. An ignored signal stays ignored in the child too.
    signal(SIGPIPE, SIG_IGN);
    std::printf("%u cores, %.1f s per phase, %d accounts, production Argon2id cost\n",
                std::thread::hardware_concurrency(), seconds, kAccounts);
    std::optional<Figures> old;
    // The servers run one after another, each stopped before the next starts, so they do not
    // compete for the machine.
    if (!before.empty()) old = benchServer("before", before, seconds);
    Figures now = benchServer("after", after, seconds);
    if (postgres) comparePostgres(now, after, seconds);
    if (old) {
        // CPU per request rather than in total, because the faster server answers more requests in
        // the same time. The floor of 1 avoids dividing by zero when nothing was answered.
        auto cpu = [](const PhaseResult& r) { return r.serverCpuSeconds / static_cast<double>(std::max<std::size_t>(1, r.requests)); };
        std::printf("after / before: server CPU per read %.2fx (16 clients), %.2fx (1000 clients)\n",
                    cpu(now.reads16) / cpu(old->reads16), cpu(now.reads1000) / cpu(old->reads1000));
        std::printf("after / before: reads 64 clients %.2fx (p99 %.2fx)\n", now.reads64.perSecond() / old->reads64.perSecond(),
                    now.reads64.p99Ms / old->reads64.p99Ms);
        // For the rates a factor above 1 favours the newer server; for p99 and memory a factor
        // below 1 does. The storm shares are set against each server's own quiet windows, so they
        // show how well reads hold up, not how fast they are.
        std::printf("after / before: reads 16 clients %.2fx (p99 %.2fx), 1000 clients %.2fx (p99 %.2fx), "
                    "memory per connection %.2fx, reads during the storm %.0f%% vs %.0f%%\n",
                    now.reads16.perSecond() / old->reads16.perSecond(), now.reads16.p99Ms / old->reads16.p99Ms,
                    now.reads1000.perSecond() / old->reads1000.perSecond(), now.reads1000.p99Ms / old->reads1000.p99Ms,
                    now.kibPerConnection / old->kibPerConnection, 100.0 * now.storm.perSecond() / now.stormAlone.perSecond(),
                    100.0 * old->storm.perSecond() / old->stormAlone.perSecond());
    }
    return 0;
}
