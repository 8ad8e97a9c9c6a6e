#pragma once
// The game's window: resizable, with full screen on and off, and the renderer that draws into it
// (accelerated with vsync when there is a graphics device and the desktop offers it, SDL's software
// renderer otherwise).

#include "Painter.h"
#include "Screen.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Surface;

namespace pool::engine {

class Window {
  public:
    /// Opens the window; ok() says whether it worked (the reason is logged).
    Window(const std::string& title, Screen size, bool vsync);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    bool ok() const { return painter_ != nullptr; }
    Painter& painter() { return *painter_; }
    /// The drawable size in pixels.
    Screen size() const;
    void setTitle(const std::string& title);
    /// Full screen at the desktop's resolution, or back to the window.
    void setFullScreen(bool on);
    bool fullScreen() const;
    /// True when the renderer waits for the display's refresh on present.
    bool vsync() const { return vsync_; }

  private:
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Painter> painter_;
    bool videoReady_ = false;
    bool vsync_ = false;
};

/// A picture in memory drawn by SDL's software renderer: screenshots and tests need no display.
class OffscreenSurface {
  public:
    explicit OffscreenSurface(Screen size);
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;
    ~OffscreenSurface();

    bool ok() const { return painter_ != nullptr; }
    Painter& painter() { return *painter_; }
    Screen size() const { return size_; }
    /// A new picture of that size (every texture is uploaded again on its next draw).
    void resize(Screen size);

  private:
    void create();
    void destroy();

    Screen size_;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Painter> painter_;
};

}  // namespace pool::engine
