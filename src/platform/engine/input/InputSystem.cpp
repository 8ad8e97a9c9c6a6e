/*
 * Gathers each frame's events and feeds them, one at a time, first to the polled Input state and
 * then to the pointer dispatcher. beginFrame resets Input, joins the device, script and queued
 * events, handles them in that order and closes with endOfEvents, which needs the whole frame's
 * result. Holding the device pointer filters the device's share only.
 */
#include "InputSystem.h"

#include "SdlEventSource.h"
#include "platform/engine/core/Engine.h"

#include <vector>

namespace pool::engine {

namespace {
bool isPointerEvent(const InputEvent& e) {
    return e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerMove ||
           e.kind == InputEvent::Kind::PointerUp || e.kind == InputEvent::Kind::Wheel;
}
}  // namespace

InputSystem::InputSystem(Engine& engine, bool readSdlEvents) : dispatcher_(engine) {
    if (readSdlEvents) sdl_ = std::make_unique<SdlEventSource>();
}

// Defined here because destroying the unique_ptr needs the complete SdlEventSource, which the
// header only forward declares.
InputSystem::~InputSystem() = default;

void InputSystem::setTextInput(bool on) {
    if (on == textInput_) return;
    textInput_ = on;
    if (sdl_) sdl_->setTextInput(on);
}

void InputSystem::beginFrame(Engine& engine) {
    input_.beginFrame();
    std::vector<InputEvent> events;
    if (sdl_) events = sdl_->poll();
    // Runs before the other sources are appended, so scripted and queued pointer events survive
    // the filter; device keys and text pass too.
    if (devicePointerHeld_) std::erase_if(events, isPointerEvent);
    const auto& scripted = script_.eventsAt(engine.time().frameCount());
    events.insert(events.end(), scripted.begin(), scripted.end());
    events.insert(events.end(), queued_.begin(), queued_.end());
    // Emptied before handling, so an event queued by a handler during this loop waits for the next
    // frame.
    queued_.clear();
    for (const InputEvent& e : events) handle(e);
    dispatcher_.endOfEvents(input_.pointerPresent());
}

void InputSystem::setDevicePointerHeld(bool held) {
    // Only the change to held cancels; repeating the call leaves a scripted press alone.
    if (held && !devicePointerHeld_) dispatcher_.cancelPress();
    devicePointerHeld_ = held;
}

void InputSystem::handle(const InputEvent& event) {
    // Input goes first, so handlers that the dispatcher calls already see this event in the polled
    // state.
    input_.apply(event);
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            dispatcher_.pointerDown(event.position);
            break;
        case InputEvent::Kind::PointerMove:
            dispatcher_.pointerMoved(event.position);
            break;
        case InputEvent::Kind::PointerUp:
            dispatcher_.pointerUp(event.position);
            break;
        case InputEvent::Kind::FocusLost:
        case InputEvent::Kind::WindowHidden:
            // A press cut short by the focus loss ends here, so drags do not stick.
            dispatcher_.cancelPress();
            break;
        default:
            break;
    }
}

const Input* inputOf(const Engine& engine) {
    auto* system = engine.system<InputSystem>();
    return system ? &system->input() : nullptr;
}

}  // namespace pool::engine
