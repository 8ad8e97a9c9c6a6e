#pragma once
// Input played back frame by frame, for tests and the headless mode:
//   InputScript script;
//   script.atFrame(3).pointerDown({100, 200}).atFrame(4).pointerMove({140, 200}).atFrame(5).pointerUp({140,
//   200}); script.atFrame(8).keyPress(Key::Escape).text("abc");
//   engine.system<InputSystem>()->play(std::move(script));
// Frames are the engine's frame count (Time::frameCount) at which the events arrive.

#include "InputEvent.h"

#include <map>
#include <vector>

namespace pool::engine {

class InputScript {
  public:
    /// The events added next arrive at this frame.
    InputScript& atFrame(int frame);
    /// The events added next arrive `frames` frames after the current one.
    InputScript& after(int frames) { return atFrame(frame_ + frames); }

    InputScript& pointerDown(Vector3 position) { return add(InputEvent::pointerDown(position)); }
    InputScript& pointerMove(Vector3 position) { return add(InputEvent::pointerMove(position)); }
    InputScript& pointerUp(Vector3 position) { return add(InputEvent::pointerUp(position)); }
    /// Down and up at the same place, in the same frame.
    InputScript& tap(Vector3 position) { return pointerDown(position).pointerUp(position); }
    /// Down at `from` in the current frame, `steps` moves on the following frames ending at `to`,
    /// and up at `to` one frame after the last move. Leaves the current frame at the up.
    InputScript& drag(Vector3 from, Vector3 to, int steps);
    InputScript& wheel(float notches) { return add(InputEvent::wheelTurned(notches)); }
    InputScript& keyDown(Key key) { return add(InputEvent::keyDown(key)); }
    InputScript& keyUp(Key key) { return add(InputEvent::keyUp(key)); }
    /// Down and up in the same frame.
    InputScript& keyPress(Key key) { return keyDown(key).keyUp(key); }
    InputScript& text(std::string utf8) { return add(InputEvent::typed(std::move(utf8))); }
    InputScript& focusLost() { return add(InputEvent::focusLost()); }
    InputScript& focusGained() { return add(InputEvent::focusGained()); }
    InputScript& windowHidden() { return add(InputEvent::windowHidden()); }
    InputScript& windowShown() { return add(InputEvent::windowShown()); }
    InputScript& windowClose() { return add(InputEvent::windowClose()); }
    InputScript& add(InputEvent event);

    /// The events of that frame, in the order they were added.
    const std::vector<InputEvent>& eventsAt(int frame) const;
    /// The last frame with events, or -1 for an empty script.
    int lastFrame() const { return events_.empty() ? -1 : events_.rbegin()->first; }
    bool empty() const { return events_.empty(); }

  private:
    int frame_ = 0;
    std::map<int, std::vector<InputEvent>> events_;
};

}  // namespace pool::engine
