#pragma once
// The lightest load this machine can put on a relay: the same rooms, pace and frame sizes as the
// room relay's driver, written and read by a plain epoll loop per thread with no coroutines and no
// decoding beyond a frame's length. It drives the loopback floor, and our room service too when
// asked, so that the two are measured with the same clients (on loopback, part of what a send
// costs the relay is the receiving client's socket work).

#include "ChildProcess.h"
#include "RelayDriver.h"

namespace pool::bench {

enum class LightWire {
    Floor,  ///< a room's number, then raw frames passed on as they are (FloorRelay.h)
    Rooms,  ///< the room service's wire: hello, create or random join, events
};

/// Runs in a child process and speaks to the parent as the room relay's driver does (see
/// runRelayDriver; the secret is used on the room service's wire only). Returns the exit code.
int runLightDriver(const DriverOptions& options, LightWire wire, LinePipe& pipe);

}  // namespace pool::bench
