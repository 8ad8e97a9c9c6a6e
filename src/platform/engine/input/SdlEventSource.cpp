/*
 * Drains SDL's queue and translates what the game can use, returning an empty optional for the
 * rest. poll hands each event to translate, which treats keys, text and quit itself and passes
 * window, finger and mouse events to helpers. Finger handling keeps state between polls: one
 * finger owns the pointer from its down to its up. If the event subsystem did not start, poll
 * returns nothing and setTextInput does nothing.
 */
#include "SdlEventSource.h"

#include "platform/engine/core/Log.h"

#include <SDL.h>

#include <optional>

namespace pool::engine {

namespace {

Key keyFrom(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        // Android's back button arrives with this code, so it reads the same as Escape.
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::Other;
    }
}

int windowHeight(std::uint32_t windowId) {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    return h;
}

// SDL counts y down from the top edge, the engine up from the bottom. In a window 600 high, a
// mouse y of 100 becomes 500.
Vector3 fromWindow(std::uint32_t windowId, int x, int y) {
    return {static_cast<float>(x), static_cast<float>(windowHeight(windowId) - y), 0};
}

// SDL gives finger positions as fractions of the window, so they are scaled by its size as well as
// flipped. In an 800 by 600 window, (0.25, 0.25) becomes (200, 450).
Vector3 fromFinger(const SDL_TouchFingerEvent& f) {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
    return {f.x * w, (1 - f.y) * h, 0};
}

std::optional<InputEvent> fromWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        // Another program's window in front is not the background: only a window out of sight is.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return InputEvent::focusLost();
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return InputEvent::focusGained();
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return InputEvent::windowHidden();
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            return InputEvent::windowShown();
        case SDL_WINDOWEVENT_CLOSE:
            return InputEvent::windowClose();
        default:
            return std::nullopt;
    }
}

std::optional<InputEvent> fromMouse(const SDL_Event& e) {
    // Touches arrive as finger events; SDL's mouse copies of them would press twice.
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::pointerMove(fromWindow(e.motion.windowID, e.motion.x, e.motion.y));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = e.button;
            // Only the left button acts as the pointer; presses and releases of other buttons are
            // dropped together, so neither can begin or end a press.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
            Vector3 p = fromWindow(b.windowID, b.x, b.y);
            return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::pointerDown(p) : InputEvent::pointerUp(p);
        }
        case SDL_MOUSEWHEEL:
            // The precise value keeps the fractions of a notch that smooth wheels and touchpads
            // report.
            return InputEvent::wheelTurned(e.wheel.preciseY);
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlEventSource::SdlEventSource() {
    ready_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!ready_) log::error("input: SDL events unavailable: {}", SDL_GetError());
}

SdlEventSource::~SdlEventSource() {
    // SDL counts the starts of a subsystem, so a quit must match a successful start; an extra one
    // could stop events for another user of SDL.
    if (ready_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlEventSource::setTextInput(bool on) {
    if (!ready_) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

std::vector<InputEvent> SdlEventSource::poll() {
    std::vector<InputEvent> out;
    if (!ready_) return out;
    SDL_Event e;
    // Loops until the queue is empty, so the events that piled up since the last poll all land in
    // the same frame, in SDL's order.
    while (SDL_PollEvent(&e))
        if (std::optional<InputEvent> event = translate(e)) out.push_back(std::move(*event));
    return out;
}

std::optional<InputEvent> SdlEventSource::translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return InputEvent::windowClose();
        case SDL_WINDOWEVENT:
            return fromWindowEvent(e.window);
        case SDL_KEYDOWN:
            return InputEvent::keyDown(keyFrom(e.key.keysym.sym), e.key.repeat != 0);
        case SDL_KEYUP:
            return InputEvent::keyUp(keyFrom(e.key.keysym.sym));
        case SDL_TEXTINPUT:
            // The text sits in a buffer inside the event, which the next poll overwrites; the
            // std::string parameter takes a copy.
            return InputEvent::typed(e.text.text);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return fromFirstFinger(e.tfinger, e.type);
        default:
            // Mouse events end up here along with every type not listed above; fromMouse drops the
            // ones it does not know.
            return fromMouse(e);
    }
}

// Only the first finger down points; the others are ignored until it lifts.
std::optional<InputEvent> SdlEventSource::fromFirstFinger(const SDL_TouchFingerEvent& f, std::uint32_t type) {
    switch (type) {
        case SDL_FINGERDOWN:
            // A second finger must not start another press while the first is down. The flag
            // decides this, not the id, because finger_ keeps its old value after a lift.
            if (fingerDown_) return std::nullopt;
            fingerDown_ = true;
            finger_ = f.fingerId;
            return InputEvent::pointerDown(fromFinger(f));
        case SDL_FINGERMOTION:
            if (!fingerDown_ || f.fingerId != finger_) return std::nullopt;
            return InputEvent::pointerMove(fromFinger(f));
        default:
            // Reached for finger up, the only other type translate passes in. Once the owner
            // lifts, a finger still resting on the screen does not take over; the pointer needs a
            // new finger down.
            if (!fingerDown_ || f.fingerId != finger_) return std::nullopt;
            fingerDown_ = false;
            return InputEvent::pointerUp(fromFinger(f));
    }
}

}  // namespace pool::engine
