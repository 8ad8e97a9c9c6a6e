#pragma once
// One icon of the tray; the end of its vanishing animation asks the tray to close ranks.

#include "platform/engine/core/Component.h"

namespace pool::game {

class PotedBallsGUIController;

class BallUIController : public engine::Component {
public:
    PotedBallsGUIController* cont = nullptr;

    void start() override;
    /// Bound to the end of "PotedBallsGUIAnimation".
    void moveOthersAfterPot();
};

}  // namespace pool::game
