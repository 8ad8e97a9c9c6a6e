/*
 * Edits one line of text while it has the focus. update() applies the frame's input to a copy and
 * passes it to setText(), which cuts, stores and reports it; lateUpdate() then puts the shown form
 * into the text component. activateInputField() and releaseFocus() keep focused_ and the UiSystem
 * in step.
 */
#include "InputField.h"

#include "CanvasGroup.h"
#include "Text.h"
#include "UiSystem.h"
#include "Utf8.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/text/ArabicShaper.h"

namespace pool::engine::ui {

namespace {

Text* childText(GameObject& owner, std::string_view name) {
    Transform* child = owner.transform().find(name);
    return child ? child->gameObject().getComponent<Text>() : nullptr;
}

std::string oneLine(const std::string& typed) {
    std::string clean;
    for (char c : typed)
        if (c != '\n' && c != '\r' && c != '\t') clean += c;
    return clean;
}

// The limit counts characters, not bytes; 0 or less means no limit.
std::string cut(std::string text, int limit) {
    if (limit > 0 && utf8::count(text) > limit) text.resize(utf8::offsetOf(text, limit));
    return text;
}

}  // namespace

// Leaves out textComponent, placeholder and focused_, which concern the original; awake() looks
// for the copy's own children.
InputField::InputField(const InputField& other)
    : UiComponent(other),
      contentType(other.contentType),
      characterLimit(other.characterLimit),
      interactable(other.interactable),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      text_(other.text_) {}

void InputField::awake() {
    if (!textComponent) textComponent = childText(gameObject(), "Text");
    if (!placeholder) placeholder = childText(gameObject(), "Placeholder");
}

void InputField::setText(std::string text) {
    text = cut(std::move(text), characterLimit);
    // Compared after the cut, so typing past the limit calls no listener.
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged.invoke(text_);
}

std::string InputField::shownText() const {
    // Typed Arabic is kept in reading order and drawn in the order it stands on screen.
    if (contentType != ContentType::Password) return text::shapeArabicLine(text_, {.tashkeel = true, .hinduNumbers = false});
    std::string dots;
    for (int i = utf8::count(text_); i > 0; --i) dots += "\xE2\x80\xA2";  // U+2022 bullet
    return dots;
}

void InputField::activateInputField() {
    if (focused_ || !interactable || !groupInteractable(gameObject())) return;
    focused_ = true;
    if (auto* ui = engine().system<UiSystem>()) ui->focus(this);
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    // Focus is given up before the listeners run, so one that activates a field again does not
    // lose it afterwards.
    releaseFocus();
    onEndEdit.invoke(text_);
}

// Drops the focus without calling onEndEdit.
void InputField::releaseFocus() {
    if (!focused_) return;
    focused_ = false;
    if (auto* ui = engine().system<UiSystem>()) ui->unfocus(this);
}

void InputField::onPointerDown(const PointerEvent&) {
    activateInputField();
}

void InputField::update() {
    if (!focused_) return;
    const Input* input = inputOf(engine());
    if (!input) return;
    // The frame's keys and text in the order they came, applied as one change.
    std::string next = text_;
    bool ended = false;
    for (const InputEvent& e : input->events()) {
        if (e.kind == InputEvent::Kind::Text) next += oneLine(e.text);
        if (e.kind != InputEvent::Kind::KeyDown) continue;
        if (e.key == Key::Backspace) next.resize(utf8::previous(next, next.size()));
        if (e.key == Key::Return) {
            ended = true;
            // Later events of this frame are not added to the text.
            break;
        }
    }
    // The limit applies to the frame's result: with limit 3 and "abc", an x followed by Backspace
    // leaves "abc" and reports no change. This comes before deactivateInputField() so that
    // onEndEdit gets the final text.
    setText(std::move(next));
    if (ended) deactivateInputField();
}

void InputField::lateUpdate() {
    if (textComponent) {
        textComponent->text = shownText();
        textComponent->showCaret = focused_;
    }
    if (placeholder) placeholder->gameObject().setActive(text_.empty() && !focused_);
}

}  // namespace pool::engine::ui
