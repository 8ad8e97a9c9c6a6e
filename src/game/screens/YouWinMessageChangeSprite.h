#pragma once
// The result banner over the table: the winner picture by default, the loser picture after
// changeSprite(). The end of its animation leaves the match.

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Sprite.h"

namespace pool::game {

/// The scenes the banner leads to.
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kWinnerScene = "WinnerScene";

class YouWinMessageChangeSprite : public engine::Component {
  public:
    engine::Sprite other;  // the loser picture

    /// Shows the loser picture instead of the winner's.
    void changeSprite();
    /// Puts the banner up: the loser picture when `lost`, and its animation, whose end leaves.
    void show(bool lost);
    /// Bound to the end of "YouWinMessageAnimation": online the end screen, offline the menu.
    void loadWinnerScene();

  private:
    bool left_ = false;
};

/// Ends the match state on leaving a match: the room-owner flag and the match fields are reset.
void leaveMatchState();

}  // namespace pool::game
