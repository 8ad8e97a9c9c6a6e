/*
 * Keeps events in a map keyed by frame; atFrame sets the frame that add appends to, so frames may
 * be filled in any order, and lookups change nothing.
 */
#include "InputScript.h"

#include <algorithm>

namespace pool::engine {

InputScript& InputScript::atFrame(int frame) {
    frame_ = std::max(frame, 0);
    return *this;
}

InputScript& InputScript::add(InputEvent event) {
    events_[frame_].push_back(std::move(event));
    return *this;
}

InputScript& InputScript::drag(Vector3 from, Vector3 to, int steps) {
    pointerDown(from);
    steps = std::max(steps, 1);
    // Dragging from x 0 to 30 in 3 steps moves to 10, 20, 30.
    for (int i = 1; i <= steps; ++i)
        after(1).pointerMove(Vector3::lerp(from, to, static_cast<float>(i) / steps));
    return after(1).pointerUp(to);
}

const std::vector<InputEvent>& InputScript::eventsAt(int frame) const {
    static const std::vector<InputEvent> none;  // immutable, shared by every empty frame
    auto it = events_.find(frame);
    return it == events_.end() ? none : it->second;
}

}  // namespace pool::engine
