#pragma once
// Stacks the active children of its element from the top, one under the other with a gap, and
// grows the element to hold them: the content of a scroll view whose rows come and go.

#include "UiComponent.h"

namespace pool::engine::ui {

class VerticalLayout : public UiComponent {
  public:
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;

    /// Places the children now (also done before every frame is drawn).
    void layoutNow();
    void lateUpdate() override { layoutNow(); }
};

}  // namespace pool::engine::ui
