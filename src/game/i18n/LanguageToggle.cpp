/*
 * Switches the menu between its two languages and prepares the login scene for Arabic captions.
 * The menu path changes the stored language and reloads the scene, while the login path only hands
 * three captions to a LocalizationManager.
 */
#include "LanguageToggle.h"

#include "game/i18n/Language.h"
#include "game/i18n/LocalizationManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

namespace {

engine::ui::Text* buttonCaption(engine::Scene& scene, const char* button) {
    engine::GameObject* o = scene.findIncludingInactive(button);
    engine::Transform* caption = o ? o->transform().find("Text") : nullptr;
    // A missing button and a button without a "Text" child end here alike. The null that follows
    // is harmless, since the manager skips null captions.
    if (!caption) log::warn("language: the login scene has no caption for '{}'", button);
    return caption ? caption->gameObject().getComponent<engine::ui::Text>() : nullptr;
}

}  // namespace

void switchMenuLanguage(engine::Engine& engine, engine::ui::Text* languageLabel) {
    // The label must be set before the toggle, because currentLanguage reads the language being
    // left.
    if (languageLabel && currentLanguage(engine) == kArabic) languageLabel->text = std::string(kEnglish);
    toggleLanguage(engine);
    engine.scenes().loadScene("Menu");
}

void addLoginLocalization(engine::Scene& scene) {
    auto& manager = scene.createObject("LocalizationManager").addComponent<LocalizationManager>();
    manager.IDLogin = buttonCaption(scene, "IDLoginButton");
    manager.FbLogin = buttonCaption(scene, "FbLoginButton");
    manager.GuestLogin = buttonCaption(scene, "GuestLoginButton");
    manager.sceneName = scene.name();
}

}  // namespace pool::game
