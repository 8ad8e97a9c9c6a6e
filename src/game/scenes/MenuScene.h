#pragma once
// "Menu": the main menu (the player's name, picture and coins, online play, offline play for two
// or against the computer, the name change, the log-out), the table selection with the stakes,
// and the screens other parts of the game add to it.
//
// Adding a screen to the menu: write `void buildMyScreen(MenuBuild& menu)` in a file of your
// own and call it from addMenuScreens() in MenuScene.cpp (one line). It gets the scene, the UI
// kit, the menu's controller (its fields are there to set), the canvas root for screens of their
// own, and addMenuEntry() for a button in the menu's column of entries.

#include "game/scenes/FrontDoorUi.h"

#include <functional>
#include <string>
#include <string_view>

namespace pool::engine {
class GameObject;
class Scene;
class SceneManager;
class Transform;
}  // namespace pool::engine

namespace pool::game {

class InitMenuScript;

inline constexpr std::string_view kMenuScene = "Menu";

/// The menu while it is built, for the screens that add themselves to it.
struct MenuBuild {
    engine::Scene& scene;
    FrontDoorUi& ui;
    InitMenuScript& menu;
    engine::Transform& root;        // the menu's canvas: full screens and dialogs go here
    engine::Transform& menuScreen;  // the main menu screen (hidden while the tables show)
    engine::Transform& entries;     // the column of entries on the menu screen
    int entryCount = 0;

    /// A button in the column of entries (friends, shops, inbox, ...), one under the other.
    engine::GameObject& addMenuEntry(const std::string& name, const std::string& label, std::function<void()> onClick);
};

/// Creates every object of the menu with its components and scene values.
void buildMenuScene(engine::Scene& scene);
/// Registers the builder under kMenuScene.
void registerMenuScene(engine::SceneManager& scenes);

}  // namespace pool::game
