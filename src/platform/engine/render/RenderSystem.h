#pragma once
// Step 5 of the frame: clears to the main camera's background, draws every active renderer in
// sorting order, then the overlays (the UI), hands the frame to screenshot requests and presents.
// It draws into a window, into an offscreen picture (screenshots, tests; no display needed), or
// nowhere (headless: nothing is drawn, but the screen size, cameras and hit tests still work).
// Add it after the InputSystem: it gives the pointer its world layer.

#include "Renderer.h"
#include "Screen.h"
#include "SortingLayers.h"
#include "WorldPointerRaycaster.h"
#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/core/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pool::engine {

class OffscreenSurface;
class Painter;
class Window;

/// Something drawn over the world every frame (the UI canvases).
class OverlayDrawer {
  public:
    virtual ~OverlayDrawer() = default;
    virtual void drawOverlay(Painter& painter, Screen screen) = 0;
};

struct RenderSettings {
    enum class Target { None, Window, Offscreen };
    Target target = Target::None;
    Screen size;  // the window's first size, or the offscreen picture's
    std::string title = "pool";
    bool vsync = true;
};

class RenderSystem : public EngineSystem {
  public:
    RenderSystem(Engine& engine, RenderSettings settings);
    ~RenderSystem() override;

    /// The size drawn into this frame.
    Screen screen() const { return screen_; }
    SortingLayers& sortingLayers() { return layers_; }
    const SortingLayers& sortingLayers() const { return layers_; }
    /// The window, when drawing into one.
    Window* window() const { return window_.get(); }
    /// Where drawing goes, or null when headless (or when the window could not open).
    Painter* painter() const;
    /// The pointer's world layer (to give it the physics' hit test).
    WorldPointerRaycaster& worldPointer() { return *worldPointer_; }

    void addOverlay(OverlayDrawer& overlay) { overlays_.push_back(&overlay); }
    /// The next drawn frame goes to `receiver`, read before it is presented.
    void captureNextFrame(std::function<void(const Image&)> receiver) {
        captures_.push_back(std::move(receiver));
    }
    /// Headless and offscreen: a new screen size (the window follows its own).
    void resize(Screen size);

    /// The enabled renderers of active objects in drawing order.
    std::vector<Renderer*> drawOrder() const;
    void draw(Engine& engine) override;

  private:
    Engine* engine_;
    RenderSettings settings_;
    Screen screen_;
    SortingLayers layers_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<OffscreenSurface> offscreen_;
    std::unique_ptr<WorldPointerRaycaster> worldPointer_;
    std::vector<OverlayDrawer*> overlays_;
    std::vector<std::function<void(const Image&)>> captures_;
};

/// The renderers of active objects in drawing order (back to front).
std::vector<Renderer*> sortedRenderers(Engine& engine, const SortingLayers& layers);

}  // namespace pool::engine
