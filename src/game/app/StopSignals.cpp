#include "game/app/StopSignals.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace pool::game {

namespace {

// A signal is process-wide, so is the note of it; a lock-free atomic is safe in a handler.
std::atomic<int> receivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

// A run whose frame loop does not come round again (a frame stuck in a call that does not return)
// still ends: the alarm's default action ends the process this many seconds after the signal.
constexpr unsigned kSecondsToStop = 10;

extern "C" void noteSignal(int signal) {
    receivedSignal.store(signal);
    alarm(kSecondsToStop);  // async-signal-safe
}

}  // namespace

StopOnSignals::StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    action.sa_flags = SA_RESETHAND;  // a second signal ends the process at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

StopOnSignals::~StopOnSignals() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

void StopOnSignals::beginFrame(engine::Engine& engine) {
    const int signal = receivedSignal.load();
    if (signal == 0 || engine.quitRequested()) return;
    log::warn("stopping at signal {}", signal);
    engine.quit();
}

int StopOnSignals::received() { return receivedSignal.load(); }

}  // namespace pool::game
