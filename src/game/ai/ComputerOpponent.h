#pragma once
// The computer as player 2 of an offline match: on its turn it waits a moment, chooses a shot at
// its level and makes it through the same pointer input a person uses. While it is on turn the
// device's own pointer is kept off the table, so the person cannot play its shots.

#include "game/ai/ShotPerformer.h"
#include "game/ai/ShotPlanner.h"
#include "platform/engine/core/Component.h"

#include <optional>

namespace pool::game {

class CueController;

/// The computer's levels run from 1 to this.
inline constexpr int kStrongestComputerLevel = 3;

class ComputerOpponent : public engine::Component {
public:
    /// 1 (weakest) to 3 (strongest).
    int level = 1;
    /// The offline player it plays.
    int player = 2;
    /// How long it looks at the table before it starts its shot.
    float thinkSeconds = 0.8f;

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    /// Shots it has made.
    int shotsPlayed() const { return shotsPlayed_; }

private:
    bool onTurn() const;
    void holdDevicePointer(bool held);

    CueController* cue_ = nullptr;
    std::optional<ShotPerformer> performer_;
    float readySince_ = -1;
    int shotsPlayed_ = 0;
    bool holding_ = false;
};

}  // namespace pool::game
