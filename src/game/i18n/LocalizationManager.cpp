/*
 * Replaces the login captions with Arabic ones when the scene starts. awake settles the scene
 * name, start filters by language and scene, and each caption then gets a sibling text that goes
 * through TextFixer.
 */
#include "LocalizationManager.h"

#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/i18n/Localization.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

void LocalizationManager::awake() {
    // A name assigned beforehand wins; only an empty one is filled from the scene.
    if (sceneName.empty()) sceneName = scene().name();
}

void LocalizationManager::start() {
    if (!isArabic(engine()) || sceneName != "LoginSplash") return;
    for (engine::ui::Text* caption : {IDLogin, FbLogin, GuestLogin}) {
        if (!caption) continue;
        // The English is copied before the caption is emptied, because it is the key for the
        // translation.
        std::string english = caption->text;
        caption->text.clear();
        showArabicCaption(*caption, english);
    }
}

void LocalizationManager::showArabicCaption(engine::ui::Text& caption, const std::string& english) {
    engine::Transform* button = caption.transform().parent();
    if (!button) return;
    engine::GameObject& o = scene().createObject("ArabicCaption", button);
    o.addComponent<engine::ui::RectTransform>().stretch();
    auto& text = o.addComponent<engine::ui::Text>();
    text.font = caption.font;
    text.fontSize = caption.fontSize;
    text.bold = caption.bold;
    text.alignment = caption.alignment;
    text.color = caption.color;
    text.wrap = caption.wrap;
    auto* localization = engine().system<i18n::Localization>();
    // Without a localization system the English itself is shown, so the button does not stay
    // blank.
    TextFixer::setArabicText(text, localization ? localization->translate(english, kArabic) : english);
}

}  // namespace pool::game
