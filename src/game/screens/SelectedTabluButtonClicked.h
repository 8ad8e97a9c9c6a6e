#pragma once
// One table button of the table selection: its table number and stake. Pressed, it checks the
// coins and starts the random search (or the friend's challenge) for its table.

#include "platform/engine/core/Component.h"

namespace pool::game {

class SelectedTabluButtonClicked : public engine::Component {
  public:
    int tableNumber = 0;  // sent as the room property "tbl"
    int fee = 0;          // the stake in coins; the winner receives twice this

    void start() override;
    /// The button's handler.
    void startGame();
};

}  // namespace pool::game
