#pragma once
// Reads the wire logs that `pool --demo --online --wire-log FILE` writes (one record a line: a
// frame sent or received, an event raised or handled, each with its steady-clock moment) and
// works out what the online benchmark reports: the bytes of one shot per direction, and the time
// from one device's aim to the other device's cue.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pool::bench {

struct WireEntry {
    std::string wire;  ///< "sent", "received", "raised" or "delivered"
    std::int64_t nanos = 0;
    std::uint32_t bytes = 0;
    int type = -1;  ///< the frame's message type
    int code = -1;  ///< the event code, or -1
    int handlers = -1;  ///< delivered: the game's event handlers at that moment
};

/// One process's log, in the order it was written. Throws std::runtime_error when unreadable.
std::vector<WireEntry> readWireLog(const std::string& path);

/// Frames and bytes of one direction, in all and by kind ("event 5", "Ping", ...).
struct DirectionTotals {
    int frames = 0;
    std::uint64_t bytes = 0;
    std::map<std::string, std::pair<int, std::uint64_t>> byKind;
    void add(const WireEntry& frame);
};

/// The wire during the first shot of the logs: from the strike (event 0) to the hand-off
/// (event 9 or 12), each device's window taken at its own end.
struct ShotOnTheWire {
    DirectionTotals shooterToService, serviceToWatcher, watcherToService, serviceToShooter;
    double shooterSeconds = 0;  ///< strike to hand-off on the shooting device
    bool found = false;
};
/// The first strike of either log; `a` and `b` are the two devices' logs.
ShotOnTheWire firstShotOnTheWire(const std::vector<WireEntry>& a, const std::vector<WireEntry>& b);

/// From each raise of `code` on one device to its arrival at the other device's client (`network`)
/// and to the end of the other device's handlers (`handled`: the cue has turned), in microseconds,
/// both directions together. Events are paired in order; `unpaired` counts those left over. An
/// event handled while the receiver had fewer handlers than when its first strike arrived came
/// before its match scene (and cue) were up: it counts in `beforeTheCue`, not in the figures. The
/// aim of the very first shot, raised while the other device may still be starting its match
/// scene, is kept apart in `firstShotHandled`.
struct EventLatencies {
    std::vector<double> network, handled, firstShotHandled;
    int unpaired = 0;
    int beforeTheCue = 0;
};
EventLatencies eventLatencies(const std::vector<WireEntry>& a, const std::vector<WireEntry>& b, int code);

/// The value below which the fraction q of `samples` lie (sorted in place); 0 when empty.
double quantile(std::vector<double>& samples, double q);

/// "event 5", "Ping", "RaiseEvent"...: how a frame is listed.
std::string frameKindName(const WireEntry& frame);

}  // namespace pool::bench
