// How long a dropped room link takes to be a running room again, and whether anything is lost or
// doubled on the way: two real room clients against the in-process room service, one through a
// loopback proxy. Each round the proxy goes silent until the service holds the seat, then the
// link comes back; the time from then to the client's "seat resumed" is one sample. Both clients
// stream numbered events the whole time; at the end each checks it got the other's, once, in order.
//
//   rooms_resume_bench [rounds=20]
#include "platform/engine/core/MainThreadQueue.h"
#include "platform/rooms/RoomClient.h"
#include "services/auth/RealtimeToken.h"
#include "services/rooms/RoomService.h"
#include "support/FaultProxy.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pool;
using Clock = std::chrono::steady_clock;

constexpr const char* kSecret = "bench-server-secret";
constexpr const char* kAppId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// One side: its client, what it saw, and the numbers of the other's events as they came.
struct Side : rooms::RoomListener {
    explicit Side(std::string id) : playerId(std::move(id)), client(queue, timings()) {
        client.addListener(this);
        client.addEventHandler([this](std::uint8_t, const rooms::EventContent& content, int) {
            if (const auto* n = std::get_if<std::int32_t>(&content)) received.push_back(*n);
        });
    }
    static rooms::ClientTimings timings() {
        rooms::ClientTimings t;
        t.pingIntervalSeconds = 0.1;
        return t;
    }
    void connect(std::uint16_t port) {
        auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
        auto token = services::RealtimeToken(kSecret).issue(playerId, kAppId, 0, now.count() + 3600);
        client.setAuthValues({playerId, {{"username", playerId}, {"Token", *token}}});
        rooms::ConnectionSettings settings;
        settings.port = port;
        settings.applicationId = kAppId;
        client.connect(settings);
    }
    void onConnectedToMaster() override { connected = true; }
    void onJoinedRoom() override { joined = true; }
    void onPlayerEnteredRoom(const rooms::Player&) override { opponent = true; }
    void onPlayerHeld(const rooms::Player&) override { ++held; }
    void onPlayerBack(const rooms::Player&) override { ++back; }
    void onSeatResumed() override { ++resumed, resumedAt = Clock::now(); }
    void onSeatLost(rooms::SeatLoss, const std::string& reason) override { lost = reason; }

    engine::MainThreadQueue queue;
    std::string playerId;
    rooms::RoomClient client;
    bool connected = false, joined = false, opponent = false;
    int held = 0, back = 0, resumed = 0;
    Clock::time_point resumedAt;
    std::string lost;
    std::vector<std::int32_t> received;
    std::int32_t nextToSend = 0;
};

// Drains both queues every 2 ms, each side raising one numbered event every 10 ms (a game's aim
// stream, well inside the rate limit), until `done` or the guard.
bool runUntil(Side& a, Side& b, const std::function<bool()>& done, double guardSeconds = 30) {
    const auto until = Clock::now() + std::chrono::duration<double>(guardSeconds);
    for (int turn = 0; !done(); ++turn) {
        if (Clock::now() > until) return false;
        for (Side* s : {&a, &b}) {
            s->queue.drain();
            if (turn % 5 == 0 && s->client.inRoom() && s->opponent) s->client.raiseEvent(3, s->nextToSend++);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Events of the other side lost (never arrived) and doubled (arrived again or out of order).
std::pair<int, int> lostAndDoubled(const std::vector<std::int32_t>& received, std::int32_t sent) {
    int doubled = 0;
    std::int32_t expected = 0;
    for (std::int32_t n : received) {
        if (n == expected) ++expected;
        else ++doubled;
    }
    return {static_cast<int>(sent - expected), doubled};
}

double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    std::size_t at = std::min(samples.size() - 1, static_cast<std::size_t>(p * (samples.size() - 1) + 0.5));
    return samples[at];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    services::rooms::RoomServiceConfig config;
    config.secret = kSecret;
    config.readTimeout = std::chrono::milliseconds(500);  // the service finds a silent link soon
    config.seatGrace = std::chrono::seconds(60);
    services::rooms::RoomService service(config);
    service.start();
    testing::FaultProxy proxy(service.port());

    Side a("BenchA"), b("BenchB");
    a.connect(proxy.port());
    b.connect(service.port());
    if (!runUntil(a, b, [&] { return a.connected && b.connected; })) return std::fprintf(stderr, "no connection\n"), 1;
    rooms::RoomOptions options;
    options.maxPlayers = 2;
    a.client.createRoom("bench", options);
    runUntil(a, b, [&] { return a.joined; });
    b.client.joinRoom("bench");
    if (!runUntil(a, b, [&] { return a.opponent && b.joined; })) return std::fprintf(stderr, "no room\n"), 1;
    b.opponent = true;

    std::vector<double> millis;
    for (int round = 0; round < rounds; ++round) {
        runUntil(a, b, [] { return false; }, 0.05);  // some traffic first
        const int held = b.held, resumed = a.resumed;
        proxy.setBlackhole(true);
        if (!runUntil(a, b, [&] { return b.held > held; })) return std::fprintf(stderr, "round %d: never held\n", round), 1;
        const auto back = Clock::now();
        proxy.setBlackhole(false);
        if (!runUntil(a, b, [&] { return a.resumed > resumed || !a.lost.empty(); }))
            return std::fprintf(stderr, "round %d: never resumed\n", round), 1;
        if (!a.lost.empty()) return std::fprintf(stderr, "round %d: seat lost: %s\n", round, a.lost.c_str()), 1;
        millis.push_back(std::chrono::duration<double, std::milli>(a.resumedAt - back).count());
    }
    // Everything sent so far arrives, then the counts.
    const std::int32_t sentByA = a.nextToSend, sentByB = b.nextToSend;
    runUntil(a, b, [&] {
        return static_cast<std::int32_t>(b.received.size()) >= sentByA && static_cast<std::int32_t>(a.received.size()) >= sentByB;
    });
    auto [lostAtB, doubledAtB] = lostAndDoubled(std::vector<std::int32_t>(b.received.begin(), b.received.begin() +
                                                    std::min<std::size_t>(b.received.size(), sentByA)), sentByA);
    auto [lostAtA, doubledAtA] = lostAndDoubled(std::vector<std::int32_t>(a.received.begin(), a.received.begin() +
                                                    std::min<std::size_t>(a.received.size(), sentByB)), sentByB);
    std::printf("link back -> seat resumed over %d cuts: p50 %.1f ms, p99 %.1f ms (min %.1f, max %.1f)\n", rounds,
                percentile(millis, 0.5), percentile(millis, 0.99), *std::min_element(millis.begin(), millis.end()),
                *std::max_element(millis.begin(), millis.end()));
    std::printf("events: %d sent by the cut side, %d by the other; lost %d, doubled %d\n", sentByA, sentByB,
                lostAtA + lostAtB, doubledAtA + doubledAtB);
    return lostAtA + lostAtB + doubledAtA + doubledAtB == 0 ? 0 : 1;
}
