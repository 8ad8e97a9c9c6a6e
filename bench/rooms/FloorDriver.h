#pragma once
// The load of the floor relay: the same rooms, pace and frame sizes as the room relay's load, but
// no protocol, and a plain epoll loop per thread (so the floor is measured with the lightest
// clients this machine can have).

#include "ChildProcess.h"
#include "RelayDriver.h"

namespace pool::bench {

/// Runs in a child process and speaks to the parent as the room relay's driver does (see
/// runRelayDriver; the secret is not used). Returns the exit code.
int runFloorDriver(const DriverOptions& options, LinePipe& pipe);

}  // namespace pool::bench
