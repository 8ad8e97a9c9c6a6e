#pragma once
// SIGINT and SIGTERM end a run at once: the handler only notes the signal, and the engine quits
// at the start of the next frame, so that the run's own loop ends and the program exits with
// 128 + the signal's number. A second signal, or ten seconds without the exit, end the process.

#include "platform/engine/core/EngineSystem.h"

namespace pool::game {

class StopOnSignals : public engine::EngineSystem {
public:
    /// Installs the handlers; the destructor puts the earlier ones back.
    StopOnSignals();
    ~StopOnSignals() override;
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

    void beginFrame(engine::Engine& engine) override;

    /// The signal that asked the run to stop, or 0.
    static int received();
    /// The exit code after signal `signal`.
    static int exitCode(int signal) { return 128 + signal; }
};

}  // namespace pool::game
