#include "game/app/StopSignals.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <atomic>
#include <csignal>

namespace pool::game {

namespace {

// A signal is process-wide, so is the note of it; a lock-free atomic is safe in a handler.
std::atomic<int> receivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

extern "C" void noteSignal(int signal) { receivedSignal.store(signal); }

}  // namespace

StopOnSignals::StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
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
