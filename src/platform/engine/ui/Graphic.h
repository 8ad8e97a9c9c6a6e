#pragma once
// A UI element that draws itself into its rectangle: images and texts.

#include "UiComponent.h"
#include "platform/engine/core/Color.h"
#include "platform/engine/render/Painter.h"
#include "platform/engine/render/Rect.h"

namespace pool::engine::ui {

/// What an element needs to draw itself this frame.
struct UiDraw {
    Painter& painter;
    Rect rect;                // the element's rectangle in SDL pixels (origin top left, y down)
    float pixelsPerUnit = 1;  // screen pixels per unit of the element's own size
    float alpha = 1;          // the canvas groups' fade
    float time = 0;           // unscaled seconds, for blinking
};

class Graphic : public UiComponent {
  public:
    Color color = Color::white();
    /// Whether the pointer can hit this element (texts are not, by default).
    bool raycastTarget = true;
    /// Multiplies the colour: a button's normal, pressed or disabled tint.
    Color stateTint = Color::white();

    virtual void drawUi(const UiDraw& draw) = 0;
    /// The colour drawn, with tint and fade.
    Color drawnColor(float alpha) const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
                color.a * stateTint.a * alpha};
    }
};

}  // namespace pool::engine::ui
