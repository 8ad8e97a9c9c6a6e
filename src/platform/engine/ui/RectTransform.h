#pragma once
// Where a UI element sits inside its parent's rectangle (Unity-style):
//   the anchors pick a part of the parent's rectangle (0..1 across and up; equal anchors pick a
//   point); the element's size is that part's size plus sizeDelta; its pivot (0..1 of its own
//   size) stands at the anchored point plus the anchored position.
// The anchored position is the object's local position (x, y), so moving the object's transform
// moves the element; the transform's local scale scales it and its children about the pivot.
// An object of a canvas without a RectTransform fills its parent.

#include "UiComponent.h"
#include "platform/engine/core/Vector3.h"
#include "platform/engine/render/Rect.h"
#include "platform/engine/render/Screen.h"

namespace pool::engine::ui {

class Canvas;

class RectTransform : public UiComponent {
  public:
    Vector3 anchorMin{0.5f, 0.5f};
    Vector3 anchorMax{0.5f, 0.5f};
    Vector3 pivot{0.5f, 0.5f};
    Vector3 sizeDelta{100, 100};

    Vector3 anchoredPosition() const;
    void setAnchoredPosition(Vector3 position);
    void setAnchors(Vector3 min, Vector3 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Anchors that stretch over the whole parent, with no margin.
    void stretch() {
        setAnchors({0, 0}, {1, 1});
        sizeDelta = {0, 0};
    }

    /// The element's rectangle in its own units, relative to its pivot (like Unity's rect).
    Rect rect() const;
    /// The element's rectangle in canvas units, after every scale above it.
    Rect canvasRect() const;
    /// The element's rectangle in screen pixels (origin at the bottom left).
    Rect screenRect(Screen screen) const;
    /// The canvas this element belongs to, or null.
    Canvas* canvas() const;
};

/// Where a scene builder puts an element: one anchor point, its pivot, its offset from the
/// anchor and its size, in canvas units.
struct RectDef {
    Vector3 anchor{0.5f, 0.5f};
    Vector3 pivot{0.5f, 0.5f};
    Vector3 position;
    Vector3 size{100, 100};
};

/// Adds a RectTransform to the object, placed as `def` says.
RectTransform& addRectTransform(GameObject& object, const RectDef& def);

/// The rectangle of any object of a canvas in screen pixels (origin bottom left), whether it has a
/// RectTransform or not; empty outside a canvas.
Rect screenRectOf(const GameObject& object, Screen screen);
/// The same in canvas units.
Rect canvasRectOf(const GameObject& object, Screen screen);
/// The object's rectangle in its own units, relative to its pivot; empty outside a canvas.
Rect localRectOf(const GameObject& object, Screen screen);
/// The canvas above the object (or on it), or null.
Canvas* canvasOf(const GameObject& object);

}  // namespace pool::engine::ui
