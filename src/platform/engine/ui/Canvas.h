#pragma once
// The root of a screen-space UI, drawn over the world. Its elements are laid out in canvas units
// on a reference resolution (1920x1080) and scaled to the screen. By default the canvas expands:
// the scale is the smaller of width and height, so the whole reference area fits on any screen
// shape and the spare room goes to the longer side. Otherwise the scale follows the width, the
// height, or a mean of both, as matchWidthOrHeight says.

#include "UiComponent.h"
#include "platform/engine/core/Vector3.h"
#include "platform/engine/render/Screen.h"

namespace pool::engine::ui {

class Canvas : public UiComponent {
  public:
    enum class ScaleMode { Expand, MatchWidthOrHeight };
    Vector3 referenceResolution{1920, 1080};
    ScaleMode scaleMode = ScaleMode::Expand;
    /// 0 follows the width, 1 the height, between them a geometric mean.
    float matchWidthOrHeight = 0.5f;
    /// Canvases with a higher order are drawn later, on top.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit.
    float scaleFactor(Screen screen) const;
    /// The canvas' width and height in canvas units.
    Vector3 size(Screen screen) const;
};

}  // namespace pool::engine::ui
