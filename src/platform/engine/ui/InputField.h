#pragma once
// A one-line text field: a press on it gives it the focus (a press elsewhere takes it away);
// while focused it takes the typed text, Backspace, and Return (which ends the edit). Password
// fields show a dot for every character. It shows its text in textComponent (its child "Text"
// unless told) and its placeholder (child "Placeholder") while it is empty.

#include "Listeners.h"
#include "UiComponent.h"

#include <string>

namespace pool::engine::ui {

class Text;

class InputField : public UiComponent {
  public:
    enum class ContentType { Standard, Password };

    InputField() = default;
    /// A copy finds its own texts by their names when it wakes.
    InputField(const InputField& other);

    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    ContentType contentType = ContentType::Standard;
    /// Most characters kept; 0 for no limit.
    int characterLimit = 0;
    bool interactable = true;
    /// Called with the new text after every change.
    Listeners<const std::string&> onValueChanged;
    /// Called with the text when the edit ends (Return, or the focus goes).
    Listeners<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the limit) and reports the change.
    void setText(std::string text);
    bool isFocused() const { return focused_; }
    void activateInputField();
    void deactivateInputField();
    /// What the field shows for its text: the text, or dots for a password.
    std::string shownText() const;

    bool takesPointer() const override { return true; }
    void awake() override;
    void update() override;
    void lateUpdate() override;
    /// Going away (or hidden) drops the focus quietly: no end-of-edit call during teardown.
    void onDisable() override { releaseFocus(); }
    void onPointerDown(const PointerEvent&) override;

  private:
    void releaseFocus();

    std::string text_;
    bool focused_ = false;
};

}  // namespace pool::engine::ui
