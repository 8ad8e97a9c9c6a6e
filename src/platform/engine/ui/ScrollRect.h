#pragma once
// A scroll view: its content (child "Viewport/Content", or "Content", unless told) moves inside
// the viewport (child "Viewport", or the scroll view itself) by drags (also drags begun on the
// content's buttons, once they move far enough) and by the wheel over it, and stops at the ends.
// Put a RectMask on the viewport to clip the content.

#include "Listeners.h"
#include "UiComponent.h"

namespace pool::engine::ui {

class RectTransform;

class ScrollRect : public UiComponent {
  public:
    ScrollRect() = default;
    /// A copy finds its own content and viewport by their names when it wakes.
    ScrollRect(const ScrollRect& other);

    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool vertical = true;
    bool horizontal = false;
    /// Canvas units moved per wheel notch.
    float scrollSensitivity = 60;
    /// Called with the vertical normalised position after it changes.
    Listeners<float> onValueChanged;

    /// 1 shows the top of the content, 0 its bottom (1 when it all fits).
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float position);
    /// 0 shows the left of the content, 1 its right (0 when it all fits).
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float position);
    /// Moves the content by canvas units (positive: content moves up or right), within the ends.
    void scrollBy(float dx, float dy);

    bool takesPointer() const override { return true; }
    bool takesDrag() const override { return true; }
    void awake() override;
    void update() override;
    void onPointerDrag(const PointerEvent& event) override;

  private:
    struct Extent {
        float hidden;  // how much of the content does not fit (0 or more)
        float offset;  // how far the content is moved past its start (top or left edge), 0..hidden
    };
    Extent verticalExtent() const;
    Extent horizontalExtent() const;
    RectTransform* view() const;
    void moveContent(float dx, float dy);
    void clampContent();
};

}  // namespace pool::engine::ui
