/*
 * Shapes the component's source text for Arabic and writes it into the text element on the same
 * game object at start; without such an element it only logs a warning.
 */
#include "FixGUITextCS.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Text.h"
#include "platform/text/ArabicShaper.h"

namespace pool::game {

void FixGUITextCS::start() {
    auto* element = gameObject().getComponent<engine::ui::Text>();
    if (!element) {
        log::warn("FixGUITextCS on '{}' has no text element", gameObject().name());
        return;
    }
    element->text = text::shapeArabicLine(text, {.tashkeel = tashkeel, .hinduNumbers = hinduNumbers});
}

}  // namespace pool::game
