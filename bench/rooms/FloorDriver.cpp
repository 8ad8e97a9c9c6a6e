/*
 * Plays both ends of every room against a relay on loopback and measures how long frames take from
 * one end to the other. Rooms are dealt out to worker threads, which first connect them; the
 * parent is then told the count and answers with a line that starts the streaming. In each
 * one-millisecond tick a worker sends the events that are due, then reads arriving frames until
 * the tick is over. Workers share no tallies: these are merged after the threads are joined and
 * reported in two lines.
 */
#include "FloorDriver.h"

#include "RelayWorkload.h"
#include "protocol/rooms/RoomCodec.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pool::bench {

namespace {

namespace proto = protocol::rooms;
using Clock = std::chrono::steady_clock;

// A floor frame: a 4-byte big-endian length as the room wire has, the time it was written, and
// whether it counts; padded to the size of the room relay's frame it stands for.
constexpr std::size_t kStampAt = 4;
constexpr std::size_t kCountsAt = 12;
// Four bytes of length, eight of time stamp and one for the counting flag: 4 + 8 + 1 = 13.
constexpr std::size_t kHeaderBytes = 13;

// One connection. What has arrived of a frame not yet complete stays in `in` until the rest comes.
struct End {
    int fd = -1;
    std::vector<char> in;
};

// `next` is the number of the room's next event; it decides when the event is due, which end sends
// it and which kind of frame it is.
struct FloorRoom {
    int index = 0;
    std::int64_t next = 0;
    std::array<End, 2> ends;
};

// Belongs to one thread at a time, so nothing in it is locked. The rooms are held by pointer
// because epoll keeps the address of each End, which must not move when the vector grows.
struct Worker {
    std::vector<std::unique_ptr<FloorRoom>> rooms;
    int epollFd = -1;
    int failed = 0;
    DriverTally tally;
};

struct Frames {
    std::string aim;
    std::string ball;
};

std::string floorFrame(std::size_t size) {
    std::string frame(size, '\0');
    // The length leaves out its own four bytes. A frame of 300 bytes carries 296, written as 0, 0,
    // 1, 40.
    auto length = static_cast<std::uint32_t>(size - 4);
    for (int i = 0; i < 4; ++i) frame[static_cast<std::size_t>(i)] = static_cast<char>(length >> (24 - 8 * i));
    return frame;
}

// Encodes one sample of each event only to learn its size; the contents are then replaced by a
// floor frame of the same length.
Frames framesOfTheRoomWire() {
    // The sizes of the events the room relay's driver raises.
    auto aim = proto::encodeFrame(proto::RaiseEvent{kAimCode, proto::Quat{0, 0, 0.3826834f, 0.9238795f}});
    auto ball = proto::encodeFrame(proto::RaiseEvent{kBallStateCode, std::vector<proto::Vec3>(48, proto::Vec3{0.5f, -0.25f, -0.24f})});
    return {floorFrame(aim.size()), floorFrame(ball.size())};
}

std::int64_t nanosNow() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

bool connectEnd(End& end, std::uint16_t port, std::uint32_t room) {
    end.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(end.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    int one = 1;
    ::setsockopt(end.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The room number goes out in the machine's own byte order, without conversion, as both sides
    // run on this machine.
    return ::send(end.fd, &room, sizeof room, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof room);
}

bool setUp(Worker& w, FloorRoom& room, std::uint16_t port) {
    // Both ends are connected before either waits, because the relay sends its ready byte only
    // when the second end has named the room. Waiting for it after the first connect would block
    // for good.
    for (auto& end : room.ends)
        if (!connectEnd(end, port, static_cast<std::uint32_t>(room.index))) return false;
    for (auto& end : room.ends) {
        char ready = 0;
        // Read while the socket still blocks and before epoll knows it, so the ready byte never
        // gets into the frame stream.
        if (::recv(end.fd, &ready, 1, MSG_WAITALL) != 1) return false;
        ::fcntl(end.fd, F_SETFL, ::fcntl(end.fd, F_GETFL) | O_NONBLOCK);
        epoll_event event{};
        // Edge-triggered: epoll reports new arrivals once, so readFrames() has to empty the socket
        // each time.
        event.events = EPOLLIN | EPOLLET;
        event.data.ptr = &end;
        ::epoll_ctl(w.epollFd, EPOLL_CTL_ADD, end.fd, &event);
    }
    return true;
}

// Takes the whole frames out of what came, noting the latency of those that count.
void readFrames(Worker& w, End& end) {
    char buffer[8192];
    for (;;) {
        ssize_t n = ::recv(end.fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        end.in.insert(end.in.end(), buffer, buffer + n);
        // A read that does not fill the buffer has emptied the socket; bytes that come later raise
        // a new event, so a further recv is not needed.
        if (static_cast<std::size_t>(n) < sizeof buffer) break;
    }
    // Taken once after the reading, so parsing a batch does not add to the latency of its later
    // frames.
    std::int64_t now = nanosNow();
    std::size_t at = 0;
    while (end.in.size() - at >= kHeaderBytes) {
        auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(end.in[at + i])); };
        std::size_t size = 4 + (byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
        // The frame is not all here yet; its beginning is kept for the next call.
        if (end.in.size() - at < size) break;
        if (end.in[at + kCountsAt]) {
            std::int64_t stamp = 0;
            std::memcpy(&stamp, end.in.data() + at + kStampAt, sizeof stamp);
            // Both stamps come from the same steady clock in this process, so their difference is
            // the true travel time; it is noted in microseconds.
            w.tally.histogram.add(static_cast<double>(now - stamp) / 1000.0);
            ++w.tally.received;
        }
        at += size;
    }
    end.in.erase(end.in.begin(), end.in.begin() + static_cast<std::ptrdiff_t>(at));
}

// Sends everything due up to `elapsed`, so a worker that woke late catches up on several events at
// once. Latency runs from the actual send, and the delay of the send behind its due time goes into
// lateness instead, which keeps a slow driver apart from a slow relay.
void raiseDueEvents(Worker& w, const DriverOptions& o, Frames& frames, double elapsed, bool counts, Clock::time_point start) {
    for (auto& room : w.rooms) {
        double due = 0;
        while ((due = eventDue(room->index, room->next, o.pace)) <= elapsed) {
            std::string& frame = isBallState(room->next) ? frames.ball : frames.aim;
            // The receiver judges by this flag and not by the arrival time, so a frame sent in the
            // warm-up is not counted even if it arrives in the measured window.
            frame[kCountsAt] = counts ? 1 : 0;
            std::int64_t stamp = nanosNow();
            std::memcpy(frame.data() + kStampAt, &stamp, sizeof stamp);
            ::send(room->ends[static_cast<std::size_t>(eventSender(room->next))].fd, frame.data(), frame.size(),
                   MSG_DONTWAIT | MSG_NOSIGNAL);
            if (counts) {
                ++w.tally.sent;
                w.tally.lateness.add((std::chrono::duration<double>(Clock::now() - start).count() - due) * 1e6);
            }
            ++room->next;
        }
    }
}

// With a warm-up of 2 s and 10 s of measuring, events are sent from 0 to 12 s, those from 2 s on
// count, and reading goes on until 12.5 s.
void stream(Worker& w, const DriverOptions& o, Clock::time_point start) {
    Frames frames = framesOfTheRoomWire();
    auto measureFrom = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.warmupSeconds));
    auto measureTo = measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    auto end = measureTo + std::chrono::milliseconds(500);  // the last events of the window arrive
    std::array<epoll_event, 512> events{};
    // Ticks advance from the start by fixed steps, not from the present time, so one long tick
    // does not shift those after it.
    for (auto tick = start; tick < end; tick += std::chrono::milliseconds(1)) {
        auto now = Clock::now();
        if (now < measureTo)
            raiseDueEvents(w, o, frames, std::chrono::duration<double>(now - start).count(), now >= measureFrom, start);
        auto nextTick = tick + std::chrono::milliseconds(1);
        while ((now = Clock::now()) < nextTick) {
            // Rounded up, because epoll_wait takes whole milliseconds: 0.4 ms left would otherwise
            // become 0 and turn the wait into a busy loop. Spinning asks for exactly that and
            // yields when nothing is ready.
            int wait = o.spin ? 0 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now).count());
            int ready = ::epoll_wait(w.epollFd, events.data(), static_cast<int>(events.size()), wait);
            for (int i = 0; i < ready; ++i) readFrames(w, *static_cast<End*>(events[static_cast<std::size_t>(i)].data.ptr));
            if (o.spin && ready == 0) std::this_thread::yield();
        }
    }
}

}  // namespace

int runFloorDriver(const DriverOptions& options, LinePipe& pipe) {
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < options.threads; ++t) {
        workers.push_back(std::make_unique<Worker>());
        workers.back()->epollFd = ::epoll_create1(0);
    }
    for (int i = 0; i < options.rooms; ++i) {
        auto room = std::make_unique<FloorRoom>();
        room->index = i;
        // Deals the rooms out in turn: with 4 threads, room 6 goes to worker 2.
        workers[static_cast<std::size_t>(i % options.threads)]->rooms.push_back(std::move(room));
    }
    std::vector<std::thread> threads;
    for (auto& w : workers)
        threads.emplace_back([&w = *w, &options] {
            for (auto& room : w.rooms)
                if (!setUp(w, *room, options.port)) ++w.failed;
        });
    for (auto& t : threads) t.join();
    threads.clear();
    int failed = 0;
    for (auto& w : workers) failed += w->failed;
    // Failures are counted by room, and each room has two connections: 100 rooms with 3 failed
    // report 194 connected.
    pipe.writeLine("connected " + std::to_string((options.rooms - failed) * 2) + " failed " + std::to_string(failed));
    // Any line from the parent starts the load; silence for five minutes or a closed pipe ends the
    // run.
    if (!pipe.readLine(std::chrono::minutes(5))) return 1;

    // One starting point for all the workers, so their warm-up and measured windows coincide.
    auto start = Clock::now();
    for (auto& w : workers) threads.emplace_back([&w = *w, &options, start] { stream(w, options, start); });
    for (auto& t : threads) t.join();

    DriverTally all;
    for (auto& w : workers) all.merge(w->tally);
    pipe.writeLine(all.resultLine());
    pipe.writeLine(all.latenessLine());
    ::_exit(0);
}

}  // namespace pool::bench
