/*
 * Builds screen elements as new child objects in the scene of their parent. Each builder makes the
 * object, then its rect transform, then the component that draws. A button is a panel with a
 * Button added to the same object and a label in a child named "Text"; buttonLabel finds that
 * label again by this name alone.
 */
#include "platform/engine/ui/UiBuild.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

namespace pool::engine::ui {

namespace {

GameObject& childObject(Transform& parent, const std::string& name) {
    return parent.gameObject().scene().createObject(name, &parent);
}

}  // namespace

Image& addPanel(Transform& parent, const std::string& name, const RectDef& place, Color color) {
    GameObject& object = childObject(parent, name);
    addRectTransform(object, place);
    auto& image = object.addComponent<Image>();
    image.color = color;
    return image;
}

Text& addLabel(Transform& parent, const std::string& name, const RectDef& place, std::string text, int fontSize,
               Text::Alignment alignment, Color color, bool wrap) {
    GameObject& object = childObject(parent, name);
    addRectTransform(object, place);
    auto& label = object.addComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    label.wrap = wrap;
    return label;
}

Button& addButton(Transform& parent, const std::string& name, const RectDef& place, Color color, std::string text,
                  int fontSize, Color textColor, std::function<void()> onClick) {
    Image& face = addPanel(parent, name, place, color);
    // The Button shares the object of the panel's image, so the coloured face and the part that
    // reacts have one rectangle.
    auto& button = face.gameObject().addComponent<Button>();
    // An empty function is left out, since calling an empty std::function throws.
    if (onClick) button.onClick.addListener(std::move(onClick));
    addLabel(face.transform(), "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, place.size}, std::move(text), fontSize,
             Text::Alignment::MiddleCenter, textColor);
    return button;
}

Text* buttonLabel(Button& button) {
    // Looks at direct children only and stops at the first one named "Text"; renaming that child
    // makes the label unfindable, and the result is then null.
    for (Transform* child : button.transform().children()) {
        if (child->gameObject().name() == "Text") return child->gameObject().getComponent<Text>();
    }
    return nullptr;
}

}  // namespace pool::engine::ui
