#include "LocalizationManager.h"

#include "game/i18n/Language.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

void LocalizationManager::awake() {
    if (sceneName.empty()) sceneName = scene().name();
}

void LocalizationManager::start() {
    if (!isArabic(engine()) || sceneName != "LoginSplash") return;
    for (engine::ui::Text* caption : {IDLogin, FbLogin, GuestLogin})
        if (caption) caption->text.clear();
}

}  // namespace pool::game
