#pragma once
// Reads SDL's event queue and turns its events into InputEvents: mouse and the first finger as one
// pointer (y flipped so the origin is at the bottom left), keys, text, wheel, window close, focus.

#include "InputEvent.h"

#include <cstdint>
#include <optional>
#include <vector>

union SDL_Event;
struct SDL_TouchFingerEvent;

namespace pool::engine {

class SdlEventSource {
  public:
    /// Starts SDL's event subsystem (it needs no display).
    SdlEventSource();
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;
    ~SdlEventSource();

    bool ready() const { return ready_; }
    /// Every event waiting in SDL's queue, translated; events of no interest are dropped.
    std::vector<InputEvent> poll();
    /// Turns SDL's text input on while a text field has the focus.
    void setTextInput(bool on);

  private:
    std::optional<InputEvent> translate(const SDL_Event& e);
    std::optional<InputEvent> fromFirstFinger(const SDL_TouchFingerEvent& f, std::uint32_t type);

    bool ready_ = false;
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;
};

}  // namespace pool::engine
