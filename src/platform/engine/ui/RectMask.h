#pragma once
// Clips the element's children to its rectangle (the viewport of a scroll view). Clipped parts
// are neither drawn nor hit by the pointer.

#include "UiComponent.h"

namespace pool::engine::ui {

class RectMask : public UiComponent {};

}  // namespace pool::engine::ui
