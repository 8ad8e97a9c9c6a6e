#pragma once
// A picture (or a plain colour without one) filling its rectangle. Filled images show part of
// the picture: a radial fill for the shot clocks, or a bar across or up.

#include "Graphic.h"
#include "platform/engine/render/Sprite.h"

namespace pool::engine::ui {

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Where a radial fill starts.
    enum class Origin360 { Bottom, Right, Top, Left };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Radial: Origin360 as a number; horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top.
    int fillOrigin = static_cast<int>(Origin360::Top);
    bool fillClockwise = true;
    /// 0 (nothing) to 1 (all); kept within that range when drawn.
    float fillAmount = 1;
    /// Keeps the picture's proportions inside the rectangle.
    bool preserveAspect = false;

    void drawUi(const UiDraw& draw) override;

  private:
    Rect fitted(Rect r) const;
    void drawRadial(const UiDraw& draw, Rect r, Color c);
    void drawBar(const UiDraw& draw, Rect r, Color c);
};

}  // namespace pool::engine::ui
