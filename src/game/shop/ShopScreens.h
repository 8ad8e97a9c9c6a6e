#pragma once
// The shop in the menu: the cue shop and the chat-pack shop on one screen with two tabs, and the
// menu entry that opens it.

namespace pool::game {

struct MenuBuild;

/// Adds the shop screen and its menu entry to the menu being built.
void buildShopScreens(MenuBuild& menu);

}  // namespace pool::game
