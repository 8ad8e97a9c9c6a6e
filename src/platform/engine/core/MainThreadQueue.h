#pragma once
// Callbacks posted from worker threads (service clients, downloads) and run on the main thread
// between frames, so that game code never sees another thread.

#include <functional>
#include <mutex>
#include <vector>

namespace pool::engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    /// Safe from any thread; the task runs on the next drain().
    void post(Task task);

    /// Runs every task posted before this call, in posting order. Main thread only.
    /// Tasks posted while draining run on the next drain, so a task that posts itself cannot stall a frame.
    /// Returns how many tasks ran.
    std::size_t drain();

    /// Number of tasks waiting.
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace pool::engine
