/*
 * Raises the process's open-file limit and works out how many connections fit under it.
 */
#include "FileLimit.h"

#include <sys/resource.h>

namespace pool::services::rooms {

namespace {

constexpr std::size_t kReservedDescriptors = 128;

}  // namespace

std::size_t raiseOpenFileLimit() {
    rlimit limit{};
    // Zero means the limit could not be read.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t connectionsWithin(std::size_t fileLimit) {
    // A limit of 1024 leaves 896 connections; 200 is halved to 100, since subtracting the reserve
    // would leave too few.
    return fileLimit > 2 * kReservedDescriptors ? fileLimit - kReservedDescriptors : fileLimit / 2;
}

}  // namespace pool::services::rooms
