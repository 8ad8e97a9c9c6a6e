#pragma once
// One layer the pointer can hit, in screen space: the UI canvases, or the world seen through the
// camera. The dispatcher asks them in priority order; the first that finds an object wins.

#include "platform/engine/core/Vector3.h"

namespace pool::engine {

class GameObject;

class PointerRaycaster {
  public:
    virtual ~PointerRaycaster() = default;
    /// The object that takes the pointer events at this screen pixel (origin bottom left), or null.
    virtual GameObject* objectAt(Vector3 screenPixel) = 0;
    /// The object that takes the drags of a press on `pressed`: itself, or an ancestor that
    /// scrolls (a press on an item of a list scrolls the list once it moves far enough).
    virtual GameObject* dragReceiver(GameObject& pressed) { return &pressed; }
};

}  // namespace pool::engine
