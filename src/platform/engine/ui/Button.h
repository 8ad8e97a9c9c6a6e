#pragma once
// A button: a click (down and up on it) calls its listeners while it is interactable. Its target
// graphic (the Image on the same object unless told) shows the normal, highlighted, pressed or
// disabled tint.

#include "Listeners.h"
#include "UiComponent.h"
#include "platform/engine/core/Color.h"

namespace pool::engine::ui {

class Graphic;

class Button : public UiComponent {
  public:
    struct Tints {
        Color normal = Color::white();
        Color highlighted = Color(0.96f, 0.96f, 0.96f, 1);
        Color pressed = Color(0.78f, 0.78f, 0.78f, 1);
        Color disabled = Color(0.78f, 0.78f, 0.78f, 0.5f);
    };

    Button() = default;
    /// A copy (an object made from a template) finds its own graphic when it wakes.
    Button(const Button& other)
        : UiComponent(other), onClick(other.onClick), interactable(other.interactable), tints(other.tints) {}

    Listeners<> onClick;
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Tints tints;

    bool pressed() const { return pressed_; }
    bool takesPointer() const override { return true; }

    void awake() override;
    void lateUpdate() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerEnter(const PointerEvent&) override { hovered_ = true; }
    void onPointerExit(const PointerEvent&) override { hovered_ = false; }
    void onPointerClick(const PointerEvent&) override;

  private:
    bool usable() const;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace pool::engine::ui
