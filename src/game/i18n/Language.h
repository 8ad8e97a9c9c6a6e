#pragma once
// The interface language: the stored preference "Language" ("English" when absent, or "Arabic"),
// which `pool --language` may override for one run. Every reader compares it with "Arabic" or
// "English" exactly.

#include <string>
#include <string_view>

namespace pool::engine {
class Engine;
}

namespace pool::game {

inline constexpr std::string_view kLanguagePreference = "Language";
inline constexpr std::string_view kEnglish = "English";
inline constexpr std::string_view kArabic = "Arabic";

/// The language of this run: the one forced on the command line, else the stored one.
std::string currentLanguage(const engine::Engine& engine);
/// True when the interface is in Arabic.
bool isArabic(const engine::Engine& engine);
/// Stores the choice (ending any override of this run) and translates the shown scene at once.
void storeLanguage(engine::Engine& engine, std::string_view language);
/// The menu's toggle: "English" becomes "Arabic" and "Arabic" becomes "English"; any other stored
/// value is left as it is. Returns the language now stored.
std::string toggleLanguage(engine::Engine& engine);

}  // namespace pool::game
