/*
 * Wires the room service's parts into one Impl and runs them on config.threads I/O threads, each
 * with its own io_context and poller. The constructor validates and builds; start() binds the
 * listener, starts the pollers and the seat sweep, and only then launches the threads. Sessions
 * run on those contexts and share the lobby, registry and token check through the SessionContext.
 * stop() closes the sessions while the threads still run, then ends and joins the threads before
 * it clears the lobby.
 */
#include "RoomService.h"

#include "FileLimit.h"
#include "Listener.h"
#include "Lobby.h"
#include "Session.h"
#include "SocketPoller.h"
#include "services/auth/RealtimeToken.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <spdlog/spdlog.h>

#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "services/economyclient/EconomyClient.h"

namespace pool::services::rooms {

struct RoomService::Impl {
    // The later initializers read config, not c, which is already moved from; this works because
    // config is declared first. An empty economyUrl gives stakes a null client.
    explicit Impl(RoomServiceConfig c)
        : config(std::move(c)),
          tokens(config.secret, config.tokenGenerations),
          stakes(config.economyUrl.empty() ? nullptr
                                           : std::make_unique<EconomyClient>(config.economyUrl, config.secret)),
          lobby(config.maxPlayersPerRoom, config.wire.maxProperties, SeatSettings{config.seatGrace, config.maxReplayBytes},
                &stakes),
          context{config, lobby, tokens, registry, config.clock ? *config.clock : systemClock, unauthenticatedLog} {
        for (unsigned i = 0; i < config.threads; ++i) {
            contexts.push_back(std::make_unique<asio::io_context>(1));
            pollers.push_back(std::make_unique<SocketPoller>(*contexts.back()));
        }
        context.ioThreads = &contexts;
        context.pollers = &pollers;
    }

    RoomServiceConfig config;
    SystemServiceClock systemClock;
    RealtimeToken tokens;
    MatchStakes stakes;  // before the lobby, which books through it
    Lobby lobby;
    SessionRegistry registry;
    LogThrottle unauthenticatedLog{1.0, 20.0};
    SessionContext context;
    // One context per thread; after what their handlers use, so they are destroyed first.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    // Each thread's poller; destroyed before the contexts, with the sessions it keeps.
    std::vector<std::unique_ptr<SocketPoller>> pollers;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::optional<Listener> listener;
    std::optional<asio::steady_timer> seatSweep;  // ends the held seats whose grace is over
    std::vector<std::thread> threads;
};

namespace {

// How often held seats are looked at: a seat outlives its grace by at most this much.
constexpr std::chrono::milliseconds kSeatSweepInterval{100};

// Each wait arms the next, so the chain goes on until the timer is cancelled or its context stops.
// The lambda holds references, so timer and lobby must outlive the wait.
void sweepHeldSeats(asio::steady_timer& timer, Lobby& lobby) {
    timer.expires_after(kSeatSweepInterval);
    timer.async_wait([&timer, &lobby](asio::error_code ec) {
        if (ec) return;
        lobby.expireHeldSeats(std::chrono::steady_clock::now());
        sweepHeldSeats(timer, lobby);
    });
}

// Runs before Impl is built: with zero threads contexts would be empty, and start() calls front()
// on it. A seat grace of 0 passes.
void checkConfig(const RoomServiceConfig& config) {
    if (config.secret.empty()) throw std::invalid_argument("the room service needs the server secret");
    if (config.threads == 0) throw std::invalid_argument("the room service needs at least one thread");
    if (config.maxPlayersPerRoom < 1) throw std::invalid_argument("rooms must hold at least one player");
    if (config.maxEventsPerSecond < 1) throw std::invalid_argument("the event rate limit must be at least 1 per second");
    if (config.frameBurst < 1) throw std::invalid_argument("the frame burst must be at least 1 frame");
    if (config.seatGrace.count() < 0) throw std::invalid_argument("the seat grace time cannot be negative");
}

// The configured cap, lowered to what the open-file limit allows (raised first as far as it goes).
std::size_t connectionCapFor(std::size_t configured) {
    std::size_t fileLimit = raiseOpenFileLimit();
    std::size_t usable = connectionsWithin(fileLimit);
    // A limit of 0 leaves the configured cap as it is. With 20000 configured and 4000 usable, the
    // result is 4000.
    if (fileLimit == 0 || configured <= usable) return configured;
    spdlog::warn("rooms: the connection cap {} is more than the open-file limit {} allows; serving at most {} connections",
                 configured, fileLimit, usable);
    return usable;
}

}  // namespace

RoomService::RoomService(RoomServiceConfig config) {
    checkConfig(config);
    impl_ = std::make_unique<Impl>(std::move(config));
}

// Destroying a std::thread that is still joinable would terminate the process.
RoomService::~RoomService() { stop(); }

void RoomService::start() {
    // The listener stays set after stop(), so a second start() does nothing, even then.
    if (impl_->listener) return;
    // Set before any session can start, since Session::start() compares the registry's count with
    // it.
    impl_->context.connectionCap = connectionCapFor(impl_->config.maxConnections);
    auto address = asio::ip::make_address(impl_->config.bindAddress);
    impl_->listener.emplace(impl_->contexts, asio::ip::tcp::endpoint(address, impl_->config.port), impl_->context);
    impl_->listener->start();
    for (auto& poller : impl_->pollers) poller->start();
    impl_->seatSweep.emplace(*impl_->contexts.front());
    sweepHeldSeats(*impl_->seatSweep, impl_->lobby);
    for (auto& io : impl_->contexts) {
        // Without the guard, run() could return at once on a context with no pending work.
        impl_->work.emplace_back(io->get_executor());
        impl_->threads.emplace_back([&io = *io] { io.run(); });
    }
    spdlog::debug("rooms: listening on {}:{}", impl_->config.bindAddress, port());
}

std::uint16_t RoomService::port() const { return impl_->listener ? impl_->listener->port() : 0; }

void RoomService::stop() {
    if (!impl_ || impl_->threads.empty()) return;
    impl_->listener->stop();
    // Only queues the closing frames; the I/O threads must still run to send them.
    impl_->registry.closeAll(protocol::rooms::CloseCode::ServerShutdown, "the room service is shutting down");
    // Sessions close once their closing frame is out, or after the grace time.
    auto deadline = std::chrono::steady_clock::now() + impl_->config.closeGrace * 2;
    // With closeGrace at 1000 ms this gives up after about 2 s, while a session's watchdog closes
    // its socket about 1 s after closing began.
    while (impl_->registry.count() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    impl_->work.clear();
    // Dropping the guards is not enough, as the seat sweep keeps rearming its timer; stop() makes
    // run() return.
    for (auto& io : impl_->contexts) io->stop();
    for (auto& t : impl_->threads) t.join();
    impl_->threads.clear();
    impl_->lobby.clear();  // rooms and their members hold each other: break what is left
    spdlog::info("rooms: stopped");
}

std::size_t RoomService::connectionCount() const { return impl_->registry.count(); }

std::size_t RoomService::connectionCap() const { return impl_->context.connectionCap; }

std::size_t RoomService::roomCount() const { return impl_->lobby.roomCount(); }

std::size_t RoomService::roomsSpanningThreads() const { return impl_->lobby.roomsSpanningThreads(); }

}  // namespace pool::services::rooms
