/*
 * Decides which language the game uses and switches it. A forced language on the localisation
 * component wins over the stored preference, and English is the fallback when neither is there.
 * Storage and localisation are both optional here, and each step skips the one that is absent.
 */
#include "Language.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/i18n/Localization.h"

namespace pool::game {

namespace {

engine::Preferences* preferences(const engine::Engine& engine) {
    auto* storage = engine.system<engine::StorageSystem>();
    return storage ? &storage->preferences() : nullptr;
}

}  // namespace

std::string currentLanguage(const engine::Engine& engine) {
    if (auto* localization = engine.system<i18n::Localization>(); localization && localization->forcedLanguage())
        return *localization->forcedLanguage();
    auto* prefs = preferences(engine);
    return prefs ? prefs->getString(kLanguagePreference, kEnglish) : std::string(kEnglish);
}

bool isArabic(const engine::Engine& engine) {
    return currentLanguage(engine) == kArabic;
}

void storeLanguage(engine::Engine& engine, std::string_view language) {
    if (auto* prefs = preferences(engine)) prefs->setString(kLanguagePreference, language);
    if (auto* localization = engine.system<i18n::Localization>()) {
        // Drops the override, or currentLanguage would go on returning it and hide the choice just
        // stored.
        localization->forceLanguage(std::nullopt);
        localization->setLanguage(std::string(language), &engine);
    }
}

std::string toggleLanguage(engine::Engine& engine) {
    std::string language = currentLanguage(engine);
    if (language == kEnglish)
        storeLanguage(engine, kArabic);
    else if (language == kArabic)
        storeLanguage(engine, kEnglish);
    // Read back rather than assumed; a language other than these two is left unchanged.
    return currentLanguage(engine);
}

}  // namespace pool::game
