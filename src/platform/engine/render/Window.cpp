/*
 * Sets up SDL drawing either into a desktop window or into a surface in memory, and hands both out
 * as a Painter. The window tries an accelerated renderer first where one seems worthwhile, then
 * the software one; the offscreen picture uses software only. Construction does not throw on an
 * SDL failure but logs it and leaves painter_ empty, so ok() must be checked before painter() is
 * used. Teardown runs in the reverse order of creation.
 */
#include "Window.h"

#include "detail/TextureUpload.h"
#include "platform/engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace pool::engine {

namespace {

// Without a graphics device, an "accelerated" renderer is a software rasteriser behind OpenGL
// (Mesa's llvmpipe under a virtual X server): it draws the same pictures with several times the
// CPU and maps a compiler's worth of memory. SDL's own software renderer does better there. A
// driver named in SDL_RENDER_DRIVER is always tried.
bool mayAccelerate() {
#ifdef __linux__
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return true;
    std::error_code error;
    // With the error code passed in, a missing /dev/dri gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("render") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error);
#else
    return true;
#endif
}

}  // namespace

Window::Window(const std::string& title, Screen size, bool vsync) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("render: no display for a window: {}", SDL_GetError());
        return;
    }
    // Recorded at once, so that the destructor balances the subsystem's start even when a later
    // step fails.
    videoReady_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        log::error("render: cannot open a {}x{} window: {}", size.width, size.height, SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = nullptr;
    if (mayAccelerate()) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer) log::warn("render: no accelerated renderer ({}); drawing in software", SDL_GetError());
    } else {
        log::info("render: no graphics device; drawing in software");
        // Nor should SDL put the window's picture through a GL context of its own to show it.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    // Reached with no renderer both when acceleration was skipped and when creating it failed.
    if (!renderer) renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log::error("render: cannot draw into the window: {}", SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // Asks what was really granted: vsync may have been requested and refused, and the software
    // fallback does not request it.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    log::info("render: window {}x{} drawn by '{}'{}", size.width, size.height, info.name,
              vsync_ ? " with vsync" : "");
    painter_ = std::make_unique<Painter>(renderer);
}

Window::~Window() {
    // The painter's renderer belongs to the window, so it goes before the window, and the window
    // before the video subsystem.
    painter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Screen Window::size() const {
    // Without a painter this gives Screen's defaults, 1920x1080, not zero.
    return painter_ ? painter_->outputSize() : Screen{};
}

void Window::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::setFullScreen(bool on) {
    if (!window_ || on == fullScreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warn("render: cannot switch full screen {}: {}", on ? "on" : "off", SDL_GetError());
}

bool Window::fullScreen() const {
    // The desktop full-screen flag includes the bit of ordinary full screen, so this test is true
    // in either mode.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

OffscreenSurface::OffscreenSurface(Screen size) : size_(size) {
    create();
}

OffscreenSurface::~OffscreenSurface() {
    destroy();
}

void OffscreenSurface::create() {
    // A size of zero or less becomes 1, so size() may differ from what was asked for.
    size_.width = std::max(size_.width, 1);
    size_.height = std::max(size_.height, 1);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, size_.width, size_.height, 32, kDrawingFormat);
    if (!surface_) {
        log::error("render: cannot make a {}x{} picture: {}", size_.width, size_.height, SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer) {
        log::error("render: no software renderer: {}", SDL_GetError());
        return;
    }
    // The renderer draws straight into surface_'s memory, so the surface has to outlive the
    // painter.
    painter_ = std::make_unique<Painter>(renderer);
}

void OffscreenSurface::destroy() {
    // The order matters here: the painter goes while the surface it draws into still exists.
    // Clearing the pointer afterwards makes a second call harmless.
    painter_.reset();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void OffscreenSurface::resize(Screen size) {
    // An unchanged size is skipped only if the last creation worked; after a failure, the same
    // size tries again.
    if (size == size_ && ok()) return;
    destroy();
    size_ = size;
    create();
}

}  // namespace pool::engine
