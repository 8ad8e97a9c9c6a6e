#pragma once
// The load of the relay benchmark against our room service: many two-player rooms, each set up the
// way the game does it (the creator makes a room of its table, the joiner finds it by a random
// join), then streaming at a match's pace while the driver measures every relay's latency.

#include "ChildProcess.h"
#include "RelayWorkload.h"

#include <cstdint>
#include <string>

namespace pool::bench {

struct DriverOptions {
    std::uint16_t port = 0;
    int rooms = 5000;
    int threads = 4;
    double warmupSeconds = 3;
    double seconds = 20;
    double pace = 1;  ///< times a match's event rate
    std::string secret;
    /// Threads poll their sockets instead of sleeping between frames (yielding the core when idle),
    /// so that a relayed frame never has to wake the driver up.
    bool spin = false;
};

/// Runs in a child process: sets up the rooms, reports "connected N" and waits for "go", streams, and
/// reports "result <received> <sent> <histogram>" (events of the measured window), then "lateness
/// <histogram>" (how late the driver wrote each event after it was due). Returns the exit code.
int runRelayDriver(const DriverOptions& options, LinePipe& pipe);

/// The report of a driver: the sum of its threads' tallies, as the two lines above.
template <typename Workers>
void writeDriverReport(LinePipe& pipe, const Workers& workers) {
    DriverTally all;
    for (const auto& w : workers) all.merge(w->tally);
    pipe.writeLine("result " + std::to_string(all.received) + " " + std::to_string(all.sent) + " " + all.histogram.serialize());
    pipe.writeLine("lateness " + all.lateness.serialize());
}

}  // namespace pool::bench
