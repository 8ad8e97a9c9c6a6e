// Buttons and text fields driven by scripted input.

#include "UiFixture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"

namespace pool::engine::ui {
namespace {

// The button covers x from 100 to 300 and y from 100 to 180, so clicks at (150, 150) hit it and
// (900, 900) is well outside.
class ButtonTest : public UiFixture {
  protected:
    ButtonTest() {
        GameObject& o = element("Button", {100, 100, 200, 80});
        graphic = &image(o);
        button = &o.addComponent<Button>();
    }
    Image* graphic = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, ListenersRunOnClickAndCanBeReplaced) {
    std::vector<int> calls;
    button->onClick.addListener([&] { calls.push_back(1); });
    button->onClick.addListener([&] { calls.push_back(2); });
    click({150, 150});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // A listener that rebinds the button while it runs (the game does that).
    button->onClick.removeAllListeners();
    // The listener removes itself and then still uses its captures, so the event must keep a
    // running listener alive. The one it adds must wait for the next click: the first click gives
    // 3 and the second gives 4. Calling it at once would make the list end in 3, 4, 4.
    button->onClick.addListener([&] {
        calls.push_back(3);
        button->onClick.removeAllListeners();
        button->onClick.addListener([&] { calls.push_back(4); });
    });
    click({150, 150});
    click({150, 150});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ButtonTest, ANonInteractableButtonIgnoresClicksAndShowsTheDisabledTint) {
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    // Set directly on the field, so the new tint has to be picked up in the frames that the click
    // runs.
    button->interactable = false;
    click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(graphic->stateTint, button->tints.disabled);
}

TEST_F(ButtonTest, ThePressedTintShowsWhileHeld) {
    // Press, release and move away go into separate frames so that the tint can be read after each
    // one.
    frame({InputEvent::pointerDown({150, 150})});
    EXPECT_EQ(graphic->stateTint, button->tints.pressed);
    frame({InputEvent::pointerUp({150, 150})});
    EXPECT_EQ(graphic->stateTint, button->tints.highlighted);  // the mouse is still over it
    frame({InputEvent::pointerMove({900, 900})});
    EXPECT_EQ(graphic->stateTint, button->tints.normal);
}

TEST_F(ButtonTest, ACopyMadeFromATemplateTintsItsOwnGraphic) {
    GameObject& copy = scene().instantiate(button->gameObject());
    auto* copied = copy.getComponent<Button>();
    ASSERT_NE(copied, nullptr);
    // The copy's pointer must lead to its own Image; if it kept the template's, using the copy
    // would tint the template.
    EXPECT_EQ(copied->targetGraphic, copy.getComponent<Image>());
}

// Builds a field with a Text and a Placeholder child, and records both of its events in order, so
// tests can compare whole histories. "Elsewhere" lies outside the field and gives a place to press
// that takes the focus away.
class InputFieldTest : public UiFixture {
  protected:
    InputFieldTest() {
        GameObject& o = element("Password", {100, 100, 400, 60});
        image(o);
        GameObject& textObject = element("Text", {0, 0, 400, 60}, &o);
        shown = &textObject.addComponent<Text>();
        GameObject& placeholderObject = element("Placeholder", {0, 0, 400, 60}, &o);
        placeholder = &placeholderObject.addComponent<Text>();
        placeholder->text = "Password";
        field = &o.addComponent<InputField>();
        field->onValueChanged.addListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.addListener([this](const std::string& t) { ended.push_back(t); });
        element("Elsewhere", {800, 100, 100, 100});
        image(*scene().find("Elsewhere"));
    }
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, APressFocusesTheFieldAndTypedTextArrives) {
    frame();
    EXPECT_TRUE(placeholder->gameObject().activeSelf());
    click({150, 120});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(ui.focused(), field);
    EXPECT_TRUE(input.textInputOn());
    frame({InputEvent::typed("ab"), InputEvent::typed("c")});
    // The bytes C3 A9 are one character, "é", in UTF-8. Each of these two frames has two events
    // but reports one change, so the state between them, "ab" after the backspace, never reaches
    // the listener.
    frame({InputEvent::keyDown(Key::Backspace), InputEvent::typed("\xC3\xA9")});
    EXPECT_EQ(field->text(), "ab\xC3\xA9");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "ab\xC3\xA9"}));
    EXPECT_EQ(shown->text, "ab\xC3\xA9");
    EXPECT_TRUE(shown->showCaret);
    EXPECT_FALSE(placeholder->gameObject().activeSelf());
}

TEST_F(InputFieldTest, APasswordFieldShowsADotForEveryCharacter) {
    field->contentType = InputField::ContentType::Password;
    click({150, 120});
    // The literal is split because the hex escape would otherwise swallow the "c" that follows it.
    // The text is 7 bytes but 6 characters, and so 6 dots of three bytes each are expected, while
    // text() still returns what was typed.
    frame(
        {InputEvent::typed("s\xC3\xA9"
                           "cret")});
    EXPECT_EQ(field->text(),
              "s\xC3\xA9"
              "cret");
    EXPECT_EQ(shown->text, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
}

TEST_F(InputFieldTest, APressElsewhereOrReturnEndsTheEdit) {
    click({150, 120});
    frame({InputEvent::typed("x")});
    click({850, 150});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input.textInputOn());
    EXPECT_EQ(ended, std::vector<std::string>{"x"});
    // Without the focus, typed text must not reach the field.
    frame({InputEvent::typed("ignored")});
    EXPECT_EQ(field->text(), "x");

    click({150, 120});
    // The field still holds "x" when it is focused again, so "y" is added to it and the second
    // edit ends with "xy".
    frame({InputEvent::typed("y"), InputEvent::keyDown(Key::Return)});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"x", "xy"}));
}

TEST_F(InputFieldTest, TheCharacterLimitCutsTypedAndSetText) {
    field->characterLimit = 3;
    click({150, 120});
    frame({InputEvent::typed("abcdef")});
    EXPECT_EQ(field->text(), "abc");
    // The limit counts characters, not bytes: four of "é" are 8 bytes, and the first three, 6
    // bytes, are kept. Cutting at 3 bytes would split the second one.
    field->setText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST_F(InputFieldTest, HidingTheFocusedFieldDropsTheFocusQuietly) {
    click({150, 120});
    // Hiding gives up the focus and stops text input, but it is no finished edit, so onEndEdit
    // must not run.
    field->gameObject().setActive(false);
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_FALSE(input.textInputOn());
    EXPECT_EQ(ended, std::vector<std::string>{});
}

TEST_F(InputFieldTest, LineBreaksAreNotTyped) {
    click({150, 120});
    // The line break and the tab are dropped, not turned into spaces, and the letters around them
    // are kept.
    frame({InputEvent::typed("a\nb\tc")});
    EXPECT_EQ(field->text(), "abc");
}

}  // namespace
}  // namespace pool::engine::ui
