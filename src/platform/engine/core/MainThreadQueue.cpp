/*
 * Any thread appends under the mutex; drain() swaps the whole list out.
 */
#include "MainThreadQueue.h"

namespace pool::engine {

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // Runs unlocked, so a task may call post() without deadlocking on mutex_.
    for (auto& task : batch) task();
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace pool::engine
