#pragma once
// The application's switches: quitting (the window's close button, or the game), full screen on
// and off (F11 toggles it), the screen's sleep while a match runs, the window title, opening a web
// address, network reachability, and the pause the game sees when the window loses the focus or
// is minimised (and its end when it comes back). Add it after the InputSystem and RenderSystem.

#include "NetworkReachability.h"
#include "UrlOpener.h"
#include "platform/engine/core/EngineSystem.h"

#include <string>

namespace pool::engine {

class Application : public EngineSystem {
  public:
    /// `opener` is the program that opens web addresses (the desktop's xdg-open unless told).
    explicit Application(Engine& engine, std::string opener = "xdg-open");

    /// Ends the frame loop after this frame.
    void quit();
    void setFullScreen(bool on);
    bool fullScreen() const { return fullScreen_; }
    /// False keeps the screen awake (no screen saver, no blanking) until it is true again.
    void setScreenSleep(bool allowed);
    bool screenSleep() const { return screenSleep_; }
    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    /// Hands the address to the desktop's opener; false when refused or the opener cannot start.
    bool openUrl(const std::string& url) { return opener_.open(url); }
    NetworkReachability internetReachability() const { return networkReachability(); }
    /// Whether the game is paused because the window is away.
    bool paused() const { return paused_; }

    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;

  private:
    void setPaused(bool paused);

    Engine* engine_;
    UrlOpener opener_;
    std::string title_ = "pool";
    bool fullScreen_ = false;
    bool screenSleep_ = true;
    bool paused_ = false;
};

}  // namespace pool::engine
