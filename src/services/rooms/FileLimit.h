#pragma once
// Every connection holds a file descriptor, so the connection cap means nothing above the
// process's open-file limit: past it, accepts fail and the service spins on errors instead of
// telling the client it is full.

#include <cstddef>

namespace pool::services::rooms {

/// Raises the soft open-file limit of the process to its hard limit; the soft limit now in force.
std::size_t raiseOpenFileLimit();

/// Connections a process may hold under `fileLimit`, keeping descriptors for its other files
/// (listeners, the database, logs, the HTTP services beside it).
std::size_t connectionsWithin(std::size_t fileLimit);

}  // namespace pool::services::rooms
