/*
 * Turns the window's events and F11 into quitting, pausing and full screen, and passes the game's
 * own requests on to the engine, SDL and the window. The events are read in beginFrame(), while
 * endFrame() collects the address openers that have ended. Full screen, title and screen sleep are
 * remembered here even when there is no window or display to apply them to.
 */
#include "Application.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Window.h"

#include <SDL.h>

namespace pool::engine {

namespace {

Window* windowOf(Engine& engine) {
    auto* render = engine.system<RenderSystem>();
    return render ? render->window() : nullptr;
}

}  // namespace

Application::Application(Engine& engine, std::string opener) : engine_(&engine), opener_(std::move(opener)) {
    // Starts from the window's real state, so the first F11 switches away from it; without a
    // window the flag stays false.
    if (Window* window = windowOf(engine)) fullScreen_ = window->fullScreen();
}

void Application::quit() {
    engine_->quit();
}

void Application::setFullScreen(bool on) {
    fullScreen_ = on;
    if (Window* window = windowOf(*engine_)) window->setFullScreen(on);
}

void Application::setScreenSleep(bool allowed) {
    screenSleep_ = allowed;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // no display: nothing to keep awake
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void Application::setTitle(const std::string& title) {
    title_ = title;
    if (Window* window = windowOf(*engine_)) window->setTitle(title);
}

void Application::setPaused(bool paused) {
    // Two hidden events in a row reach the engine as one pause.
    if (paused == paused_) return;
    paused_ = paused;
    log::debug("app: {}", paused ? "paused: the window is away" : "resumed");
    engine_->setApplicationPaused(paused);
}

void Application::beginFrame(Engine& engine) {
    const Input* input = inputOf(engine);
    if (!input) return;
    // Events apply in order: hidden then shown within one frame pauses and resumes, ending
    // unpaused.
    for (const InputEvent& e : input->events()) {
        switch (e.kind) {
            case InputEvent::Kind::WindowClose:
                quit();
                break;
            case InputEvent::Kind::WindowHidden:
                setPaused(true);
                break;
            case InputEvent::Kind::WindowShown:
                setPaused(false);
                break;
            default:
                break;
        }
    }
    if (input->keyWentDown(Key::F11)) setFullScreen(!fullScreen_);
}

void Application::endFrame(Engine&) {
    opener_.reap();
}

}  // namespace pool::engine
