#pragma once
// The match's small menu: opened and closed by its button, with the add-friend entry (online)
// and the leave action.

#include "platform/engine/core/Component.h"

namespace pool::game {

class PlayFabAddFriend : public engine::Component {
  public:
    /// The menu panel; it has the states "ShowMenuAnimation" and "hideMenuAnimation".
    engine::GameObject* menu = nullptr;

    /// The add-friend entry: closes the menu and asks the opponent to be friends (online).
    void AddFriend();
    void showMenu();
    void hideMenu();
    /// Leaves the running match for the menu, ending its state.
    void LeaveGame();

  private:
    void playMenu(const char* state);
};

}  // namespace pool::game
