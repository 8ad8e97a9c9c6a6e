#pragma once
// The match-making screen of "Menu": the player's frame, the opponent's frame with the avatar
// reel, the versus label, the two stakes and the pot, the notices and the cancel control.

namespace pool::game {

struct MenuBuild;

/// Builds the screen into the menu (hidden until a search starts) and links it to the menu.
void buildMatchMakingScreen(MenuBuild& menu);

}  // namespace pool::game
