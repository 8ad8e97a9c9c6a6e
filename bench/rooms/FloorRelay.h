#pragma once
// The floor under any relay on this machine: it reads what one client of a room sent and writes
// those bytes to the other, one recv and one send per event, with no protocol, no queue and no
// rooms beyond a pairing. What it costs per event is what loopback TCP itself costs here.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pool::bench {

/// A client opens its connection with its room's number (4 bytes, little-endian); once both clients
/// of a room are in, each gets one byte back and from then on whatever either sends goes to the
/// other. Threads start pinned as the caller is.
class FloorRelay {
public:
    explicit FloorRelay(int threads);
    ~FloorRelay();
    FloorRelay(const FloorRelay&) = delete;
    FloorRelay& operator=(const FloorRelay&) = delete;

    std::uint16_t port() const { return port_; }
    std::size_t connectionCount() const { return paired_.load() * 2; }
    /// Sends the socket took only part of (the frames behind them are lost): 0 unless overloaded.
    std::size_t shortSends() const { return shortSends_.load(); }
    void stop();

private:
    void acceptLoop();
    void pairUp(int fd);
    void relayLoop(int epollFd);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<int> epollFds_;
    std::size_t descriptors_ = 0;
    std::unique_ptr<std::atomic<int>[]> partner_;  // by descriptor, -1 for none; set before the pair is watched
    std::unordered_map<std::uint32_t, int> waiting_;
    std::atomic<std::size_t> paired_ = 0;
    std::atomic<std::size_t> shortSends_ = 0;
    std::atomic<bool> stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pool::bench
