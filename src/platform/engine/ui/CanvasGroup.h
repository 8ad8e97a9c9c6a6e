#pragma once
// Fades a whole panel (its alpha multiplies every element under it) and can make it let the
// pointer through.

#include "UiComponent.h"

namespace pool::engine::ui {

class CanvasGroup : public UiComponent {
  public:
    float alpha = 1;
    /// False: the pointer goes through the panel to what lies behind it.
    bool blocksRaycasts = true;
    /// False: buttons and text fields under it ignore the pointer.
    bool interactable = true;
};

/// The product of the alphas of the groups above the object (and on it).
float groupAlpha(const GameObject& object);
/// Whether the groups above the object let its buttons and fields take the pointer.
bool groupInteractable(const GameObject& object);

}  // namespace pool::engine::ui
