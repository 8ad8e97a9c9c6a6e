#pragma once
// Running a game's frames in a test until something holds. The game's own clock moves a frame at
// a time; the short real pause between frames lets the threads of a server in the test answer.
// The real-time limit only ends a stuck run: it is never a verdict on how fast anything is.

#include <chrono>
#include <functional>
#include <thread>

namespace pool::testing {

/// Runs `frame` until `condition` holds; false when it still does not after `patience`.
inline bool runFramesUntil(const std::function<bool()>& condition, const std::function<void()>& frame,
                           std::chrono::seconds patience = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace pool::testing
