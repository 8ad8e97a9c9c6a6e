// Back-end throughput on loopback, with keep-alive clients: get and update user data (requests
// per second, p50/p99 latency), then the reads again while a storm of e-mail logins (Argon2id at
// the production cost) runs beside them. Prints its figures; run on purpose, not as a test.
//
//   backend_bench [seconds per phase = 5] [client threads = 16]
//   HASHES=n and HASH_MEM=bytes override the hashing threads and the Argon2id memory, to compare.

#include "services/server/PoolServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
constexpr const char* kTitle = "BE4C";

struct Account {
    std::string playerId;
    std::string ticket;
};

struct PhaseResult {
    std::size_t requests = 0;
    std::size_t failures = 0;
    double seconds = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
};

httplib::Headers headersFor(const std::string& ticket) {
    // identity: the game's client asks for no compression either.
    return {{"X-Session-Ticket", ticket}, {"Accept-Encoding", "identity"}};
}

json post(httplib::Client& client, const std::string& route, const json& body, const std::string& ticket = "") {
    auto res = client.Post(route, headersFor(ticket), body.dump(), "application/json");
    if (!res || res->status != 200) return {};
    return json::parse(res->body);
}

std::vector<Account> makeAccounts(const std::string& url, int count) {
    httplib::Client client(url);
    std::vector<Account> accounts;
    for (int i = 0; i < count; ++i) {
        auto login = post(client, "/client/login-with-custom-id",
                          {{"titleId", kTitle}, {"customId", "bench-" + std::to_string(i)}, {"createAccount", true}});
        Account account{login["playerId"], login["sessionTicket"]};
        json data = {{"PlayerName", "Player" + std::to_string(i)}, {"Coins", "500"}, {"Cues", "'0';'3'"},
                     {"UsedCue", "'3';'2';'1';'3'"}, {"LoggedType", "Guest"}, {"FirstTitleLogin", "1"}};
        post(client, "/client/update-user-data", {{"data", data}}, account.ticket);
        accounts.push_back(account);
    }
    return accounts;
}

// Runs `threads` keep-alive clients for `seconds`, each calling `request(client, rng)` in a loop.
template <typename Request>
PhaseResult runPhase(const std::string& url, int threads, double seconds, Request request) {
    std::vector<std::vector<double>> latencies(threads);
    std::atomic<std::size_t> failures = 0;
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> workers;
    auto start = Clock::now();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client client(url);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::mt19937 rng(static_cast<unsigned>(t));
            while (Clock::now() < end) {
                auto before = Clock::now();
                bool ok = request(client, rng);
                latencies[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                if (!ok) ++failures;
            }
        });
    }
    for (auto& w : workers) w.join();
    PhaseResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    result.requests = all.size();
    result.failures = failures;
    if (!all.empty()) {
        result.p50Ms = all[all.size() / 2];
        result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        result.maxMs = all.back();
    }
    return result;
}

void print(const char* name, const PhaseResult& r) {
    std::printf("%-34s %9.0f req/s   p50 %7.3f ms   p99 %7.3f ms   max %8.3f ms   (%zu requests, %zu failed)\n", name,
                r.requests / r.seconds, r.p50Ms, r.p99Ms, r.maxMs, r.requests, r.failures);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    int threads = argc > 2 ? std::atoi(argv[2]) : 16;
    spdlog::set_level(spdlog::level::warn);

    auto folder = std::filesystem::temp_directory_path() / ("pool-backend-bench-" + std::to_string(::getpid()));
    pool::services::ServerConfig config;
    config.services = {"backend"};
    config.ports.backend = 0;
    config.dataDir = folder;
    config.titleId = kTitle;
    config.serverSecret = "bench-secret-bench-secret";
    config.backend.throttle.loginFailuresPerAddress = 1'000'000;  // every bench client shares 127.0.0.1
    if (const char* c = std::getenv("HASHES")) config.backend.passwordHash.concurrency = std::atoi(c);
    if (const char* m = std::getenv("HASH_MEM")) config.backend.passwordHash.memLimitBytes = std::atoll(m);
    pool::services::PoolServer server(config);
    server.start();
    std::string url = "http://127.0.0.1:" + std::to_string(server.port("backend"));
    std::printf("pool-server back-end on %s, %u cores, %d client threads, %.1f s per phase, Argon2id ops %llu mem %zu MiB\n",
                url.c_str(), std::thread::hardware_concurrency(), threads, seconds,
                static_cast<unsigned long long>(config.backend.passwordHash.opsLimit),
                config.backend.passwordHash.memLimitBytes >> 20);

    auto accounts = makeAccounts(url, 1000);
    auto readRandom = [&](httplib::Client& client, std::mt19937& rng) {
        const auto& reader = accounts[rng() % accounts.size()];
        const auto& target = accounts[rng() % accounts.size()];
        auto res = client.Post("/client/get-user-data", headersFor(reader.ticket),
                               json{{"playerId", target.playerId}}.dump(), "application/json");
        return res && res->status == 200;
    };
    std::atomic<int> coins = 0;
    auto writeOwn = [&](httplib::Client& client, std::mt19937& rng) {
        const auto& writer = accounts[rng() % accounts.size()];
        json body = {{"data", {{"Coins", std::to_string(++coins)}}}};
        auto res = client.Post("/client/update-user-data", headersFor(writer.ticket), body.dump(), "application/json");
        return res && res->status == 200;
    };

    auto reads = runPhase(url, threads, seconds, readRandom);
    print("get user data", reads);
    auto writes = runPhase(url, threads, seconds, writeOwn);
    print("update user data", writes);

    // The storm: e-mail logins with the right password, each an Argon2id verification.
    {
        httplib::Client client(url);
        for (int i = 0; i < 32; ++i) {
            post(client, "/client/register-user",
                 {{"titleId", kTitle}, {"email", "storm" + std::to_string(i) + "@example.com"}, {"password", "storm-password"}});
        }
    }
    std::atomic<bool> storming = true;
    std::atomic<std::size_t> logins = 0;
    std::vector<std::thread> storm;
    int stormThreads = 32;
    for (int t = 0; t < stormThreads; ++t) {
        storm.emplace_back([&, t] {
            httplib::Client client(url);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            while (storming) {
                auto answer = post(client, "/client/login-with-email",
                                   {{"titleId", kTitle}, {"email", "storm" + std::to_string(t) + "@example.com"},
                                    {"password", "storm-password"}});
                if (!answer.is_null()) ++logins;
            }
        });
    }
    auto stormStart = Clock::now();
    auto stormReads = runPhase(url, threads, seconds, readRandom);
    double stormSeconds = std::chrono::duration<double>(Clock::now() - stormStart).count();
    storming = false;
    for (auto& t : storm) t.join();
    print("get user data during login storm", stormReads);
    std::printf("%-34s %9.1f logins/s from %d storm clients\n", "login storm", logins / stormSeconds, stormThreads);
    double baseline = reads.requests / reads.seconds, during = stormReads.requests / stormReads.seconds;
    std::printf("reads during the storm: %.0f%% of the reads alone, p99 %.1fx theirs\n", 100.0 * during / baseline,
                stormReads.p99Ms / reads.p99Ms);
    std::printf("target of 20000 reads/s: %s\n", baseline >= 20000 ? "met" : "NOT met");

    server.stop();
    std::filesystem::remove_all(folder);
    return 0;
}
