#pragma once
// The language switches of the front door: the menu's toggle, and the login screen's Arabic
// captions.

namespace pool::engine {
class Engine;
class Scene;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

/// The menu's language button: English becomes Arabic; Arabic becomes English (and the button
/// says "English"); any other stored value stays. Then the menu loads again, so every component
/// lays its texts out in the new language.
void switchMenuLanguage(engine::Engine& engine, engine::ui::Text* languageLabel);

/// Gives the login scene its LocalizationManager, with the captions of its three login buttons.
void addLoginLocalization(engine::Scene& scene);

}  // namespace pool::game
