#pragma once
// Publishes the small menu's add-friend entry and panel in the game state when the match starts,
// and hides the entry where it has no use: offline, or when the opponent already is a friend.

#include "game/social/AliveGuard.h"
#include "platform/engine/core/Component.h"

namespace pool::game {

class CheckIfPlayerIsFriend : public engine::Component {
  public:
    /// The panel's height without the add-friend entry.
    static constexpr float kHeightWithoutFriendEntry = 260;

    engine::GameObject* friendButton = nullptr;  // the add-friend entry
    engine::GameObject* menuPanel = nullptr;     // the small menu's panel

    void start() override;
    void onDestroy() override;

  private:
    AliveGuard alive_;  // the friends list may answer after the match has gone
};

/// Hides the add-friend entry and shrinks the panel to 260, keeping its width.
void hideFriendEntry(engine::GameObject* friendButton, engine::GameObject* menuPanel);

}  // namespace pool::game
