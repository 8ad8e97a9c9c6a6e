#pragma once
// Short hands for building screens in code: a coloured panel, a label and a button with its
// label, each a new object under `parent`, placed by a RectDef.

#include "platform/engine/core/Color.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

#include <functional>
#include <string>

namespace pool::engine {
class Transform;
}

namespace pool::engine::ui {

class Button;
class Image;

/// A filled rectangle (an Image without a picture). Pass a clear colour for an invisible frame.
Image& addPanel(Transform& parent, const std::string& name, const RectDef& place, Color color);

/// A one-line (or, with `wrap`, wrapping) text.
Text& addLabel(Transform& parent, const std::string& name, const RectDef& place, std::string text, int fontSize,
               Text::Alignment alignment = Text::Alignment::MiddleCenter, Color color = Color::white(),
               bool wrap = false);

/// A button with a centred label in its child "Text"; `onClick` is its one listener (may be empty).
Button& addButton(Transform& parent, const std::string& name, const RectDef& place, Color color, std::string text,
                  int fontSize, Color textColor, std::function<void()> onClick);

/// The label of a button made by addButton.
Text* buttonLabel(Button& button);

}  // namespace pool::engine::ui
