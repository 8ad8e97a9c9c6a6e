#pragma once
// Step 1 of the frame: takes this frame's events (SDL's, a script's and queued ones, in that
// order), updates Input and dispatches the pointer events. The only place that reads SDL events.

#include "Input.h"
#include "InputScript.h"
#include "PointerDispatcher.h"
#include "platform/engine/core/EngineSystem.h"

#include <memory>
#include <vector>

namespace pool::engine {

class SdlEventSource;

class InputSystem : public EngineSystem {
  public:
    /// With `readSdlEvents` false (headless and tests) only scripted and queued events arrive.
    InputSystem(Engine& engine, bool readSdlEvents);
    ~InputSystem() override;

    const Input& input() const { return input_; }
    Input& input() { return input_; }
    PointerDispatcher& pointer() { return dispatcher_; }

    /// Plays the script: its events arrive at the frames it names (the engine's frame count).
    void play(InputScript script) { script_ = std::move(script); }
    /// An event for the start of the next frame.
    void queue(InputEvent event) { queued_.push_back(std::move(event)); }
    /// While held, the device's own pointer events (mouse, touch) are dropped and only scripted
    /// and queued ones arrive: a computer player is using the pointer. A press of the device in
    /// progress is cancelled when the hold begins.
    void setDevicePointerHeld(bool held);
    bool devicePointerHeld() const { return devicePointerHeld_; }
    /// Turns the desktop's text input on while a text field has the focus.
    void setTextInput(bool on);
    bool textInputOn() const { return textInput_; }

    void beginFrame(Engine& engine) override;

  private:
    void handle(const InputEvent& event);

    Input input_;
    PointerDispatcher dispatcher_;
    InputScript script_;
    std::vector<InputEvent> queued_;
    std::unique_ptr<SdlEventSource> sdl_;
    bool textInput_ = false;
    bool devicePointerHeld_ = false;
};

/// The engine's input, or null when it has no input system.
const Input* inputOf(const Engine& engine);

}  // namespace pool::engine
