#pragma once
// The menu's screens of the shops, the social-network invitations and the inbox.

namespace pool::game {

struct MenuBuild;

/// Adds the shop, the invitations and the inbox to the menu being built.
void buildShopsAdsScreens(MenuBuild& menu);

}  // namespace pool::game
