// Sections: connections (framed reads, one write in flight), room set-up, the pace ticker, the run.
#include "RelayDriver.h"

#include "RelayWorkload.h"
#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomCodec.h"
#include "services/auth/RealtimeToken.h"

#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/detached.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <future>
#include <iostream>
#include <thread>

#include <unistd.h>

namespace pool::bench {

namespace {

namespace proto = protocol::rooms;
using Clock = std::chrono::steady_clock;
using asio::awaitable;
using asio::use_awaitable;

// ---------------------------------------------------------------- connections

// A frame to write; an event carries where to note the time it goes out, for its relay latency.
struct Outgoing {
    // Points at one of the frames in Shared, which outlive every queue. sentTimes is null for a
    // ping, which is not timed.
    const std::string* frame;
    std::deque<Clock::time_point>* sentTimes;
};

// Used only from its worker's thread. Handlers and coroutines hold references to it, so it has to
// stay in place while any operation is pending.
struct Conn {
    explicit Conn(asio::io_context& io) : socket(io) {}
    asio::ip::tcp::socket socket;
    proto::FrameDecoder decoder{1 << 20};
    std::array<char, 4096> buffer{};
    std::deque<Outgoing> queue;
    // The bytes async_write is working on; they must not change until its handler runs, which is
    // why new frames go to queue.
    std::string writing;
    bool busy = false;
    std::chrono::steady_clock::time_point lastSend = std::chrono::steady_clock::now();
};

awaitable<proto::Message> nextMessage(Conn& c) {
    for (;;) {
        // The decoder is emptied before the socket is read again, as one read can bring several
        // frames.
        if (auto body = c.decoder.next()) {
            // A relayed event is recognised by its first bytes and returned as an empty marker, so
            // its payload is never decoded and costs the measurement little.
            if (isRelayedEvent(*body)) co_return proto::EventReceived{};
            auto decoded = proto::decodeBody(*body, proto::WireLimits{});
            if (!decoded) throw std::runtime_error("bad frame from the service: " + decoded.error);
            co_return *decoded.message;
        }
        if (c.decoder.failed()) throw std::runtime_error(c.decoder.error());
        // A closed or failed connection surfaces here as an exception, which ends the set-up of
        // the room or its reader.
        std::size_t n = co_await c.socket.async_read_some(asio::buffer(c.buffer), use_awaitable);
        c.decoder.feed({c.buffer.data(), n});
    }
}

template <typename T>
awaitable<T> expect(Conn& c) {
    for (;;) {
        // Skips whatever else arrives in between; only T, a closing or a failed operation ends the
        // wait.
        auto m = co_await nextMessage(c);
        if (auto* t = std::get_if<T>(&m)) co_return *t;
        if (auto* closing = std::get_if<proto::Closing>(&m)) throw std::runtime_error("closed: " + closing->reason);
        if (auto* failed = std::get_if<proto::OperationFailed>(&m)) throw std::runtime_error("failed: " + failed->message);
    }
}

void pump(Conn& c) {
    // A relay is timed from the moment its bytes are handed to the socket: time spent queued here
    // behind a write in flight is the driver's, not the service's.
    if (c.busy || c.queue.empty()) return;
    // One time for the whole batch, as all its frames go out in the same write. Unlike the
    // queueing before it, any wait inside async_write does count as latency.
    c.lastSend = Clock::now();
    c.writing.clear();
    // Joins everything queued into one buffer: if an aim event and a ping gathered behind a write,
    // they leave together in the next.
    for (const auto& out : c.queue) {
        c.writing += *out.frame;
        if (out.sentTimes) out.sentTimes->push_back(c.lastSend);
    }
    c.queue.clear();
    // Set before the write starts. Two async_write operations on one socket could interleave their
    // bytes and cut a frame in two.
    c.busy = true;
    asio::async_write(c.socket, asio::buffer(c.writing), [&c](asio::error_code ec, std::size_t) {
        c.busy = false;
        // Sends what was queued while this write was in flight; without it those frames would wait
        // for the next event or ping.
        if (!ec) pump(c);
    });
}

// ---------------------------------------------------------------- rooms

struct RoomLoad {
    int index = 0;
    // Null until setUp makes them, one more reason for the ticker to test ready first.
    std::unique_ptr<Conn> ends[2];
    // Filled by pump for the sending side and emptied by the reader of the other side, matched
    // first to first.
    std::deque<Clock::time_point> inFlight[2];  // sent by that end, not yet received by the other
    std::int64_t next = 0;
    bool ready = false;  // set up: from now on the ticker writes to its connections
};

struct Worker {
    // The context is run by one thread, and all set-ups, readers, writes and ticks of the worker
    // run on it. They can share the fields here without locks.
    asio::io_context io{1};
    std::vector<std::unique_ptr<RoomLoad>> rooms;
    // The next room no set-up coroutine has taken yet.
    std::size_t nextToSetUp = 0;
    asio::steady_timer ticker{io};
    Clock::time_point start;
    Clock::time_point measureFrom, measureTo;
    // False until the parent has said go; ticks before that send nothing but keep-alives.
    bool running = false;
    DriverTally tally;
};

// Shared by all workers. The frames are built before the first thread starts and only read
// afterwards; the two counters are atomic because the workers raise them while the main thread
// polls.
struct Shared {
    const DriverOptions& options;
    services::RealtimeToken tokens;
    std::string aimFrame, ballFrame, pingFrame;
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
};

awaitable<void> hello(Conn& c, Shared& shared, const std::string& player) {
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), shared.options.port);
    co_await c.socket.async_connect(endpoint, use_awaitable);
    c.socket.set_option(asio::ip::tcp::no_delay(true));
    auto token = shared.tokens.issue(player, "bench", 0, std::numeric_limits<std::int32_t>::max());
    // A local of the coroutine, so the bytes stay alive across the suspended write below.
    std::string frame = proto::encodeFrame(proto::Hello{"bench", "1.0", "best", player, {{"username", player}, {"Token", *token}}});
    co_await asio::async_write(c.socket, asio::buffer(frame), use_awaitable);
    co_await expect<proto::Welcome>(c);
}

awaitable<void> relayReader(Worker& w, RoomLoad& room, int side) {
    Conn& c = *room.ends[side];
    try {
        for (;;) {
            auto m = co_await nextMessage(c);
            if (!std::holds_alternative<proto::EventReceived>(m)) continue;
            // Side 1 receives what side 0 sent and the other way round, hence 1 - side.
            auto& sent = room.inFlight[1 - side];
            // An event with no noted send cannot be timed and is passed over.
            if (sent.empty()) continue;
            auto now = Clock::now();
            if (now >= w.measureFrom && now < w.measureTo && w.running) {
                w.tally.histogram.add(std::chrono::duration<double, std::micro>(now - sent.front()).count());
                ++w.tally.received;
            }
            // Popped whether or not it was counted, so that the front stays in step with the next
            // event to arrive.
            sent.pop_front();
        }
    } catch (const std::exception&) {
        // The connection ends with the run.
    }
}

awaitable<void> setUp(Worker& w, Shared& shared, RoomLoad& room) {
    std::string table = std::to_string(room.index);
    proto::Properties props{{"tbl", std::int32_t{room.index}}, {"isAvailable", true}};
    room.ends[0] = std::make_unique<Conn>(w.io);
    room.ends[1] = std::make_unique<Conn>(w.io);
    co_await hello(*room.ends[0], shared, "P" + table + "A");
    std::string create = proto::encodeFrame(proto::CreateRoom{"", {2, true, true, props, {"tbl", "isAvailable"}}});
    co_await asio::async_write(room.ends[0]->socket, asio::buffer(create), use_awaitable);
    // The room has to exist before the second player looks for it by the same properties.
    co_await expect<proto::RoomJoined>(*room.ends[0]);

    co_await hello(*room.ends[1], shared, "P" + table + "B");
    std::string join = proto::encodeFrame(proto::JoinRandomRoom{props});
    co_await asio::async_write(room.ends[1]->socket, asio::buffer(join), use_awaitable);
    co_await expect<proto::RoomJoined>(*room.ends[1]);
    // Must finish before the readers start: expect and relayReader read through the same socket,
    // buffer and decoder, and two readers at once would split the stream between them.
    co_await expect<proto::PlayerEntered>(*room.ends[0]);
    asio::co_spawn(w.io, relayReader(w, room, 0), asio::detached);
    asio::co_spawn(w.io, relayReader(w, room, 1), asio::detached);
    // Comes last because set-up writes to the sockets directly, past queue and busy. A keep-alive
    // from the ticker before this point could overlap such a write.
    room.ready = true;
}

awaitable<void> setUpWorker(Worker& w, Shared& shared) {
    while (w.nextToSetUp < w.rooms.size()) {
        // The index moves on before the first suspension, so two coroutines of this worker never
        // take the same room.
        RoomLoad& room = *w.rooms[w.nextToSetUp++];
        try {
            co_await setUp(w, shared, room);
            ++shared.ready;
        } catch (const std::exception& e) {
            // Every failure is counted, but only the first five across all workers are printed.
            if (++shared.failed <= 5) std::cerr << "room " << room.index << " set-up failed: " << e.what() << "\n";
        }
    }
}

// ---------------------------------------------------------------- pace

void tick(Worker& w, Shared& shared) {
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - w.start).count();
    bool measuring = now >= w.measureFrom && now < w.measureTo;
    for (auto& room : w.rooms) {
        if (!room->ready) continue;
        double due = 0;
        // Raises everything that has fallen due since the last pass, so a late tick delays events
        // but loses none.
        while (w.running && (due = eventDue(room->index, room->next, shared.options.pace)) <= elapsed) {
            int side = eventSender(room->next);
            const std::string& frame = isBallState(room->next) ? shared.ballFrame : shared.aimFrame;
            if (measuring) {
                ++w.tally.sent;
                // Taken before the event is queued, in microseconds: due at 2.0000 s and reached
                // at 2.0007 s gives 700.
                w.tally.lateness.add((std::chrono::duration<double>(Clock::now() - w.start).count() - due) * 1e6);
            }
            // Queue first, then pump: if a write is in flight, the event stays queued and its send
            // time is noted only when it leaves.
            room->ends[side]->queue.push_back({&frame, &room->inFlight[side]});
            pump(*room->ends[side]);
            ++room->next;
        }
        // Keep-alive, as the game's client does: the player who waits sends nothing else for seconds.
        for (auto& end : room->ends) {
            if (now - end->lastSend > std::chrono::seconds(1)) {
                end->queue.push_back({&shared.pingFrame, nullptr});
                pump(*end);
            }
        }
    }
    // The ticker is not armed again after the window; the readers go on and collect the last
    // events.
    if (w.running && now >= w.measureTo) return;
    // Counted from the end of this pass, so passes are a little over 1 ms apart. The schedule does
    // not drift, as events are due by the time elapsed since start.
    w.ticker.expires_after(std::chrono::milliseconds(1));
    w.ticker.async_wait([&w, &shared](asio::error_code ec) {
        if (!ec) tick(w, shared);
    });
}

}  // namespace

// ---------------------------------------------------------------- the run

int runRelayDriver(const DriverOptions& options, LinePipe& pipe) {
    Shared shared{options, services::RealtimeToken(options.secret), {}, {}};
    shared.aimFrame = aimEventFrame();
    shared.pingFrame = proto::encodeFrame(proto::Ping{1});
    shared.ballFrame = ballStateEventFrame();

    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < options.threads; ++t) workers.push_back(std::make_unique<Worker>());
    for (int i = 0; i < options.rooms; ++i) {
        auto room = std::make_unique<RoomLoad>();
        room->index = i;
        // Room i goes to worker i modulo the thread count, which must therefore be at least 1.
        workers[static_cast<std::size_t>(i % options.threads)]->rooms.push_back(std::move(room));
    }
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads;
    for (auto& w : workers) {
        // Keeps run from returning whenever a context has no work pending, for instance if all its
        // rooms have failed.
        guards.emplace_back(w->io.get_executor());
        // Up to 64 rooms of each worker are set up at the same time, each coroutine taking another
        // when its room is done.
        for (int k = 0; k < 64; ++k) asio::co_spawn(w->io, setUpWorker(*w, shared), asio::detached);
        asio::post(w->io, [&w = *w, &shared] { tick(w, shared); });  // keep-alive from the start
        threads.emplace_back([&io = w->io, spin = options.spin] {
            if (!spin) return static_cast<void>(io.run());
            // poll returns at once, so an idle thread yields and tries again rather than sleeping
            // in the kernel.
            while (!io.stopped())
                if (io.poll() == 0) std::this_thread::yield();
        });
    }
    // A limit for the whole set-up. Rooms still unfinished after 180 s appear in neither number of
    // the report, so the two need not add up to all rooms.
    auto setUpUntil = Clock::now() + std::chrono::seconds(180);
    while (shared.ready + shared.failed < options.rooms && Clock::now() < setUpUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pipe.writeLine("connected " + std::to_string(shared.ready * 2) + " failed " + std::to_string(shared.failed));
    if (!pipe.readLine(std::chrono::minutes(5))) return 1;

    auto start = Clock::now();
    for (auto& w : workers) {
        // Posted rather than assigned here: ticks and readers use these fields on the worker's
        // thread without locks, and a posted handler cannot run in the middle of either.
        asio::post(w->io, [&w = *w, &shared, start, &options] {
            w.start = start;
            w.measureFrom = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.warmupSeconds));
            w.measureTo = w.measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
            w.running = true;
        });
    }
    // Half a second beyond the window for events still under way: 3 s of warm-up and 20 s measured
    // make 23.5 s.
    std::this_thread::sleep_for(std::chrono::duration<double>(options.warmupSeconds + options.seconds + 0.5));
    // stop ends the loops even though the guards still hold them open. The joins that follow make
    // the tallies final before they are read.
    for (auto& w : workers) w->io.stop();
    for (auto& t : threads) t.join();

    writeDriverReport(pipe, workers);
    // This is the driver's own process: end it here, sockets and all, rather than unwind coroutines
    // whose connections are torn down under them.
    ::_exit(0);
}

}  // namespace pool::bench
