#pragma once
// The base of the engine's UI parts. Pointer events bubble from the element hit up to the first
// object with a part that takes the pointer (a button, a text field, a scroll view) or with any
// component of the game's own; parts that only draw (images, texts) let them through.

#include "platform/engine/core/Component.h"

namespace pool::engine::ui {

class UiComponent : public Component {
  public:
    /// Takes pointer down, up and click.
    virtual bool takesPointer() const { return false; }
    /// Takes the drags of presses on its children (a scroll view).
    virtual bool takesDrag() const { return false; }
};

}  // namespace pool::engine::ui
