#pragma once
// The UI's part of the frame: draws every canvas over the world (in canvas order, then the order
// of the objects), finds the element under the pointer for the input system (before the world),
// keeps the focused text field, and owns the fonts. Add it after the InputSystem and the
// RenderSystem.

#include "FontLibrary.h"
#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/input/PointerRaycaster.h"
#include "platform/engine/render/RenderSystem.h"

#include <functional>
#include <optional>
#include <vector>

namespace pool::engine::ui {

class Canvas;
class Graphic;
class InputField;

/// One element of the canvases as the last frame laid it out, for a report of the screen's layout.
struct UiElement {
    GameObject* object = nullptr;
    Rect rect;                 // SDL pixels (origin top left, y down)
    bool interactive = false;  // a control (button, field, scroll view) the pointer reaches at its middle
    bool shown = false;        // drawn: an enabled graphic, not faded out, not clipped away, on screen
    float textPixels = 0;      // the em height of its text in pixels, 0 without a text
};

class UiSystem : public EngineSystem, public OverlayDrawer, public PointerRaycaster {
  public:
    explicit UiSystem(Engine& engine);

    FontLibrary& fonts() { return fonts_; }
    /// The canvases of active objects, in drawing order.
    std::vector<Canvas*> canvases() const;

    /// The text field with the focus, or null.
    InputField* focused() const { return focused_; }
    // Text-field side.
    void focus(InputField* field);
    void unfocus(InputField* field);

    /// Every object of the active canvases that draws or is a control, in drawing order.
    std::vector<UiElement> elements(Screen screen);

    void drawOverlay(Painter& painter, Screen screen) override;
    GameObject* objectAt(Vector3 screenPixel) override;
    GameObject* dragReceiver(GameObject& pressed) override;

  private:
    struct Visit {
        Graphic& graphic;
        Rect rect;  // screen pixels, origin bottom left
        std::optional<Rect> clip;
        float alpha;
        bool blocksRaycasts;
    };
    void visit(GameObject& object, Screen screen, std::optional<Rect> clip,
               const std::function<void(const Visit&)>& each) const;
    void collect(GameObject& object, Screen screen, std::optional<Rect> clip, std::vector<UiElement>& out) const;
    void onPress(GameObject* target);

    Engine* engine_;
    FontLibrary fonts_;
    InputField* focused_ = nullptr;
};

}  // namespace pool::engine::ui
