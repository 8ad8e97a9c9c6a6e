#pragma once
// Pins a process to a set of cores, so that the systems compared run on the same share of the
// machine whatever else it runs.

#include <string>

namespace pool::bench {

/// Pins the calling thread, and every thread it starts later, to the cores of `cpus` ("0", "0,1",
/// "2-5"); nothing when empty. Throws std::invalid_argument for a list it cannot read or use.
void pinToCpus(const std::string& cpus);

/// The cores the calling thread may run on now, as a list pinToCpus() takes.
std::string currentCpus();

}  // namespace pool::bench
