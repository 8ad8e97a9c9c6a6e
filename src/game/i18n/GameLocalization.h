#pragma once
// The game's side of the localisation component: its phrase tables, Arabic texts put into their
// elements through the text fixer, the language read again at every scene start, and the
// one-run override of `pool --language`.

#include <optional>
#include <string>
#include <string_view>

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// Sets up the engine's localisation component for the game (it must have been added).
void installLocalization(engine::Engine& engine, std::optional<std::string> forcedLanguage = std::nullopt);

/// A scene builder's words for a picture (a banner, say): in Arabic translated and in visual order.
std::string pictureWords(const engine::Engine& engine, std::string_view english);

}  // namespace pool::game
