#pragma once
// The game's side of the localisation component: its phrase tables, Arabic texts put into their
// elements through the text fixer, the language read again at every scene start, and the
// one-run override of `pool --language`.

#include <optional>
#include <string>
#include <string_view>

namespace pool::engine {
class Engine;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

/// Sets up the engine's localisation component for the game (it must have been added).
void installLocalization(engine::Engine& engine, std::optional<std::string> forcedLanguage = std::nullopt);

/// One line of a scene's words that a component writes itself (into a picture, or every frame):
/// in Arabic translated and in the order it is drawn; in English as it is.
std::string localizedLine(const engine::Engine& engine, std::string_view english);

/// Puts a sentence the game builds (with a name in it, say) into a text: the English one, or in
/// Arabic its Arabic version through the text fixer.
void showLocalizedSentence(engine::ui::Text& text, const engine::Engine& engine, std::string_view english,
                           std::string_view arabic);

/// Puts a sentence that starts with a player's name ("Sam sent you coins") into a text: as it is in
/// English; in Arabic the name followed by the Arabic of the rest of the sentence from the phrase
/// tables, through the text fixer (as it is when the tables do not know the rest).
void showNameSentence(engine::ui::Text& text, const engine::Engine& engine, std::string_view name,
                      std::string_view englishSentence);

/// The stake line of a table card: the entry fee and the prize.
std::string tableStakeText(const engine::Engine& engine, long long fee);

}  // namespace pool::game
