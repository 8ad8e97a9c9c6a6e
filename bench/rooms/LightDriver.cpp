// Sections: frames and blocking set-up, streaming, the run.
#include "LightDriver.h"

#include "RelayWorkload.h"
#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomCodec.h"
#include "services/auth/RealtimeToken.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <deque>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pool::bench {

namespace {

namespace proto = protocol::rooms;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- frames and set-up

struct Frames {
    // Built once per streaming thread and only read afterwards. An empty ping is also the signal
    // raiseDueEvents uses to skip the keep-alive.
    std::string aim, ball, ping;  // ping: empty on the floor's wire, which has no keep-alive
};

Frames framesFor(LightWire wire) {
    // The events the room relay's driver raises; the floor passes them on as bytes.
    if (wire == LightWire::Floor) return {aimEventFrame(), ballStateEventFrame(), {}};
    return {aimEventFrame(), ballStateEventFrame(), proto::encodeFrame(proto::Ping{1})};
}

struct End {
    // Blocking during set-up, non-blocking once watch has taken it over.
    int fd = -1;
    proto::FrameDecoder in{1 << 20};        // bytes read, cut into frames
    std::string out;                        // bytes the socket did not take yet
    // Oldest first. Both wires deliver one end's events in the order they were written, so the
    // front always belongs to the next event the other end reads.
    std::deque<Clock::time_point> inFlight;  // events this end wrote, not yet read by the other
    Clock::time_point lastSend = Clock::now();
    End* other = nullptr;
};

// Held through a unique_ptr and never moved itself: epoll and the two other pointers keep the
// addresses of its ends.
struct LightRoom {
    int index = 0;
    // One running number for the whole room; eventSender picks from it the end that writes, so the
    // two ends share a single schedule.
    std::int64_t next = 0;
    std::array<End, 2> ends;
};

// One send must take everything, which a blocking socket does for frames this small; a short count
// is treated as a failed set-up. MSG_NOSIGNAL turns a write to a closed connection into an error
// return, where SIGPIPE would end the whole driver.
void sendAll(int fd, const std::string& bytes) {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("a set-up write failed");
}

int connectTo(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("cannot connect");
    // Without TCP_NODELAY the kernel could hold a small frame back until earlier bytes are
    // acknowledged, and that wait would show up as relay latency.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Blocks until the service sends a T (set-up only: nothing is streaming yet). What comes behind it
// stays in the decoder for the stream.
template <typename T>
T expect(End& end) {
    char buffer[4096];
    for (;;) {
        // Frames already read come before the next recv: one read may bring several, and blocking
        // for more while the awaited one sits in the decoder could hang the set-up.
        while (auto body = end.in.next()) {
            auto decoded = proto::decodeBody(*body, proto::WireLimits{});
            if (!decoded) throw std::runtime_error("bad frame from the service: " + decoded.error);
            // Messages of other kinds fall through and are dropped, except the two below, which
            // mean that the T will not come and so end the wait at once.
            if (auto* t = std::get_if<T>(&*decoded.message)) return *t;
            if (auto* failed = std::get_if<proto::OperationFailed>(&*decoded.message)) throw std::runtime_error(failed->message);
            if (auto* closing = std::get_if<proto::Closing>(&*decoded.message)) throw std::runtime_error(closing->reason);
        }
        if (end.in.failed()) throw std::runtime_error(end.in.error());
        ssize_t n = ::recv(end.fd, buffer, sizeof buffer, 0);
        // An orderly close (0) and a socket error (-1) end the set-up of this room in the same
        // way.
        if (n <= 0) throw std::runtime_error("the service closed the connection");
        end.in.feed({buffer, static_cast<std::size_t>(n)});
    }
}

// The game's way into a room, as the room relay's driver does it: the creator makes a room of its
// table, the joiner finds it by a random join.
void joinRoomService(LightRoom& room, const DriverOptions& o, const services::RealtimeToken& tokens) {
    std::string table = std::to_string(room.index);
    // The same properties go into the create and the join. The table number differs for each room,
    // so it is what leads a joiner to its own creator: room 7 has tbl 7 and the players P7A and
    // P7B.
    proto::Properties props{{"tbl", std::int32_t{room.index}}, {"isAvailable", true}};
    auto hello = [&](End& end, const std::string& player) {
        end.fd = connectTo(o.port);
        auto token = tokens.issue(player, "bench", 0, std::numeric_limits<std::int32_t>::max());
        sendAll(end.fd, proto::encodeFrame(proto::Hello{"bench", "1.0", "best", player, {{"username", player}, {"Token", *token}}}));
        expect<proto::Welcome>(end);
    };
    auto& [creator, joiner] = room.ends;
    hello(creator, "P" + table + "A");
    sendAll(creator.fd, proto::encodeFrame(proto::CreateRoom{"", {2, true, true, props, {"tbl", "isAvailable"}}}));
    expect<proto::RoomJoined>(creator);
    // The joiner starts only after the creator has its RoomJoined, since a random join can find
    // only a room that exists.
    hello(joiner, "P" + table + "B");
    sendAll(joiner.fd, proto::encodeFrame(proto::JoinRandomRoom{props}));
    expect<proto::RoomJoined>(joiner);
    // Consumes the notice of the joiner's arrival, so that set-up ends with both ends knowing of
    // each other.
    expect<proto::PlayerEntered>(creator);
}

void joinFloor(LightRoom& room, const DriverOptions& o) {
    auto number = static_cast<std::uint32_t>(room.index);
    // Both ends send the number before either waits. The relay answers only when the pair is
    // complete, so waiting for the first end's byte inside this loop would block for good.
    for (auto& end : room.ends) {
        end.fd = connectTo(o.port);
        // The four bytes go out in this machine's own order, which matches the relay's
        // little-endian reading on a little-endian host: room 258 is sent as 2, 1, 0, 0.
        sendAll(end.fd, std::string(reinterpret_cast<const char*>(&number), sizeof number));
    }
    for (auto& end : room.ends) {
        char ready = 0;
        // Asks for exactly one byte, so nothing of the later stream is swallowed here.
        if (::recv(end.fd, &ready, 1, MSG_WAITALL) != 1) throw std::runtime_error("the floor relay did not pair the room");
    }
}

// ---------------------------------------------------------------- streaming

struct Worker {
    // A worker belongs to one thread at a time: its set-up thread, then its streaming thread, with
    // the main thread reading it only after a join. That is why nothing in it is locked or atomic.
    std::vector<std::unique_ptr<LightRoom>> rooms;
    int epollFd = -1;
    int failed = 0;
    Clock::time_point measureFrom, measureTo;
    DriverTally tally;
};

void watch(Worker& w, LightRoom& room) {
    // The links come before the registration because readFrames follows other as soon as an event
    // is reported.
    room.ends[0].other = &room.ends[1];
    room.ends[1].other = &room.ends[0];
    for (auto& end : room.ends) {
        ::fcntl(end.fd, F_SETFL, ::fcntl(end.fd, F_GETFL) | O_NONBLOCK);
        epoll_event event{};
        // Edge-triggered: an arrival is reported once, so readFrames has to empty the socket each
        // time. That in turn needs the non-blocking mode set above, or its last recv would stall
        // the thread.
        event.events = EPOLLIN | EPOLLET;
        event.data.ptr = &end;
        ::epoll_ctl(w.epollFd, EPOLL_CTL_ADD, end.fd, &event);
    }
}

void readFrames(Worker& w, LightWire wire, End& end) {
    char buffer[8192];
    for (;;) {
        ssize_t n = ::recv(end.fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        end.in.feed({buffer, static_cast<std::size_t>(n)});
        // A read that did not fill the buffer has emptied the socket, which saves a recv that
        // would only return EAGAIN. Bytes that arrive later raise a new edge.
        if (static_cast<std::size_t>(n) < sizeof buffer) break;
    }
    // One time for all frames of this batch, taken before they are cut up, so the driver's own
    // decoding does not count as latency.
    auto now = Clock::now();
    // An event belongs to the window by when it is received, while raiseDueEvents counts it by
    // when it is written. The two totals can therefore differ slightly at the edges.
    bool counts = now >= w.measureFrom && now < w.measureTo;
    auto& sent = end.other->inFlight;
    while (auto body = end.in.next()) {
        // On the floor's wire every frame is a relayed event.
        if ((wire == LightWire::Floor || isRelayedEvent(*body)) && !sent.empty()) {
            if (counts) {
                // In microseconds: an event written at 1.000200 s and read at 1.000350 s adds 150.
                w.tally.histogram.add(std::chrono::duration<double, std::micro>(now - sent.front()).count());
                ++w.tally.received;
            }
            // Popped outside the window as well; a time left behind would be matched with the next
            // event and shift every later latency.
            sent.pop_front();
        }
    }
}

// Writes what waits first, so that a frame is never cut by another; what the socket does not take
// waits for the next tick.
void flushOut(End& end) {
    if (end.out.empty()) return;
    ssize_t n = ::send(end.fd, end.out.data(), end.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // Only the bytes taken are removed. On EAGAIN or an error n is -1 and everything stays queued.
    if (n > 0) end.out.erase(0, static_cast<std::size_t>(n));
}

void write(End& end, const std::string& frame) {
    // Noted before the bytes are offered to the socket, so time a frame spends waiting in out
    // counts towards its latency.
    end.lastSend = Clock::now();
    end.out += frame;
    flushOut(end);
}

void raiseDueEvents(Worker& w, const DriverOptions& o, const Frames& frames, Clock::time_point start, bool raising) {
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - start).count();
    bool counts = now >= w.measureFrom && now < w.measureTo;
    for (auto& room : w.rooms) {
        // This is the retry for bytes left over from earlier ticks; nothing watches for the socket
        // becoming writable.
        for (auto& end : room->ends) flushOut(end);
        double due = 0;
        // Catches up with everything due by now rather than one event a tick. At pace 1, room 0
        // has its first aim events due at 0, 16.7 and 33.3 ms, so a first pass at 40 ms writes all
        // three.
        while (raising && (due = eventDue(room->index, room->next, o.pace)) <= elapsed) {
            End& end = room->ends[static_cast<std::size_t>(eventSender(room->next))];
            write(end, isBallState(room->next) ? frames.ball : frames.aim);
            // Pushed after the write, yet ahead of any reading of the event, because the other end
            // is read by this same thread.
            end.inFlight.push_back(end.lastSend);
            if (counts) {
                ++w.tally.sent;
                // Reads the clock again, so time spent on earlier rooms and on this write is
                // included: due at 1.0000 s and written by 1.0004 s gives 400 microseconds.
                w.tally.lateness.add((std::chrono::duration<double>(Clock::now() - start).count() - due) * 1e6);
            }
            ++room->next;
        }
        // Keep-alive, as the game's client does: the player who waits sends nothing else for seconds.
        if (frames.ping.empty()) continue;
        // An end written to in this pass has a lastSend later than now; the difference is negative
        // and no ping follows.
        for (auto& end : room->ends)
            if (now - end.lastSend > std::chrono::seconds(1)) write(end, frames.ping);
    }
}

void stream(Worker& w, const DriverOptions& o, LightWire wire, Clock::time_point start) {
    Frames frames = framesFor(wire);
    // With 3 s of warm-up and 20 s measured, the window runs from 3 to 23 s after start and the
    // loop ends at 23.5 s.
    w.measureFrom = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.warmupSeconds));
    w.measureTo = w.measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    auto end = w.measureTo + std::chrono::milliseconds(500);  // the last events of the window arrive
    std::array<epoll_event, 512> events{};
    // Ticks lie on a fixed grid from start, so a slow pass does not shift the later ones; if it
    // overran its millisecond, the next tick follows at once.
    for (auto tick = start; tick < end; tick += std::chrono::milliseconds(1)) {
        // Raising stops with the window, and the remaining half second only reads, flushes and
        // keeps connections alive.
        raiseDueEvents(w, o, frames, start, Clock::now() < w.measureTo);
        auto nextTick = tick + std::chrono::milliseconds(1);
        for (auto now = Clock::now(); now < nextTick; now = Clock::now()) {
            // Rounded up because epoll_wait takes whole milliseconds: with 0.3 ms left, rounding
            // down would give 0 and turn the wait into a busy loop.
            int wait = o.spin ? 0 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now).count());
            int ready = ::epoll_wait(w.epollFd, events.data(), static_cast<int>(events.size()), wait);
            for (int i = 0; i < ready; ++i) readFrames(w, wire, *static_cast<End*>(events[static_cast<std::size_t>(i)].data.ptr));
            if (o.spin && ready == 0) std::this_thread::yield();
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- the run

int runLightDriver(const DriverOptions& options, LightWire wire, LinePipe& pipe) {
    services::RealtimeToken tokens(options.secret);
    // Workers are held by pointer because the threads below keep references to them.
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < options.threads; ++t) {
        workers.push_back(std::make_unique<Worker>());
        workers.back()->epollFd = ::epoll_create1(0);
    }
    for (int i = 0; i < options.rooms; ++i) {
        auto room = std::make_unique<LightRoom>();
        room->index = i;
        // Dealt out in turn: five rooms on two threads give 0, 2, 4 and 1, 3. The thread count
        // must be at least 1.
        workers[static_cast<std::size_t>(i % options.threads)]->rooms.push_back(std::move(room));
    }
    std::vector<std::thread> threads;
    for (auto& w : workers)
        threads.emplace_back([&w = *w, &options, &tokens, wire] {
            // Only rooms that got through set-up are kept. A failed one is counted and dropped, so
            // stream never meets a half-connected room.
            std::vector<std::unique_ptr<LightRoom>> ready;
            for (auto& room : w.rooms) {
                try {
                    if (wire == LightWire::Floor) joinFloor(*room, options);
                    else joinRoomService(*room, options, tokens);
                    watch(w, *room);
                    ready.push_back(std::move(room));
                } catch (const std::exception&) {
                    ++w.failed;
                }
            }
            w.rooms = std::move(ready);
        });
    // The joins must come before failed is summed, since it is a plain int written by those
    // threads.
    for (auto& t : threads) t.join();
    threads.clear();
    int failed = 0;
    for (auto& w : workers) failed += w->failed;
    // Counts connections first and rooms second: 5000 rooms with 3 failures report 9994 connected,
    // 3 failed.
    pipe.writeLine("connected " + std::to_string((options.rooms - failed) * 2) + " failed " + std::to_string(failed));
    // Holds the streaming back until the parent answers; with no line in five minutes the driver
    // gives up.
    if (!pipe.readLine(std::chrono::minutes(5))) return 1;

    // One start for all threads, so that every worker has the same schedule and the same window.
    auto start = Clock::now();
    for (auto& w : workers) threads.emplace_back([&w = *w, &options, wire, start] { stream(w, options, wire, start); });
    for (auto& t : threads) t.join();

    writeDriverReport(pipe, workers);
    ::_exit(0);
}

}  // namespace pool::bench
