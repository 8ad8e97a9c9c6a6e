/*
 * Measures seconds on the steady clock since the RealClock was made.
 */
#include "Clock.h"

namespace pool::engine {

double RealClock::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace pool::engine
