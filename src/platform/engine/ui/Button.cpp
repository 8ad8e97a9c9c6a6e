/*
 * Turns pointer events into two flags, and lateUpdate() turns those into one tint for the target
 * graphic. usable() is asked again at each press, click and update, so switching off the button or
 * a group above it takes effect without a pointer event.
 */
#include "Button.h"

#include "CanvasGroup.h"
#include "Graphic.h"

namespace pool::engine::ui {

void Button::awake() {
    if (!targetGraphic) targetGraphic = getComponent<Graphic>();
}

bool Button::usable() const {
    return interactable && groupInteractable(gameObject());
}

void Button::lateUpdate() {
    if (!targetGraphic) return;
    // Disabled wins over pressed, and pressed over hovered.
    if (!usable())
        targetGraphic->stateTint = tints.disabled;
    else if (pressed_)
        targetGraphic->stateTint = tints.pressed;
    else if (hovered_)
        targetGraphic->stateTint = tints.highlighted;
    else
        targetGraphic->stateTint = tints.normal;
}

void Button::onDisable() {
    pressed_ = hovered_ = false;
    if (targetGraphic) targetGraphic->stateTint = tints.normal;
}

void Button::onPointerDown(const PointerEvent&) {
    pressed_ = usable();
}

void Button::onPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Button::onPointerClick(const PointerEvent&) {
    if (usable()) onClick.invoke();
}

}  // namespace pool::engine::ui
