#pragma once
// The menu's friends screen (with its free-coins panel and removal dialog) and the invitation
// dialog that shows friends' messages.

namespace pool::game {

struct MenuBuild;

/// The friends screen, its menu entry "Friends", and its dialogs.
void buildFriendsScreen(MenuBuild& menu);
/// The dialog of invitations, coin gifts and coin requests.
void buildInvitationDialog(MenuBuild& menu);

}  // namespace pool::game
