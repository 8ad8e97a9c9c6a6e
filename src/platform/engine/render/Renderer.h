#pragma once
// What the render system draws: every enabled renderer of an active object, ordered by sorting
// layer, then order in layer, then depth (farther first, so a smaller z lies on top).

#include "Painter.h"
#include "Rect.h"
#include "View.h"
#include "platform/engine/core/Component.h"

#include <string>

namespace pool::engine {

class Renderer : public Component {
  public:
    /// A layer named in the render system's SortingLayers ("Default" unless told).
    std::string sortingLayerName = "Default";
    /// Order within the layer; higher is drawn later (on top).
    int sortingOrder = 0;

    /// Draws this frame's picture.
    virtual void render(Painter& painter, const View& view) = 0;
    /// Whether the drawn shape covers the world point (x, y), for the pointer's hit test.
    virtual bool covers(Vector3 /*worldPoint*/) const { return false; }
    /// The depth used to order renderers of the same layer and order.
    virtual float depth() const { return transform().position().z; }
    /// The world rectangle the drawn shape lies in (x, y of its lower-left corner); empty when
    /// nothing is drawn or the renderer cannot tell.
    virtual Rect worldBounds() const { return {}; }
};

}  // namespace pool::engine
