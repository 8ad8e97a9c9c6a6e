#pragma once
// The potted-balls tray over the table: two rows of seven icons once the groups are assigned,
// the player's group on the left. A potted ball's icon vanishes and the outer icons close ranks;
// balls potted before the rows exist are left out when they are built.

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Sprite.h"

#include <array>
#include <optional>
#include <vector>

namespace pool::game {

class PotedBallsGUIController : public engine::Component {
public:
    /// One icon: a sprite, an animator with "PotedBallsGUIAnimation", a BallUIController.
    engine::GameObject* iconTemplate = nullptr;
    /// The tray's anchor, "PotedBallsGUI"; icons are its children.
    engine::GameObject* parent = nullptr;
    /// Ball pictures: element i for ball i + 1 (element 7 unused).
    std::array<engine::Sprite, 15> sprite;
    float addPos = 2.3f;
    /// Icons by index (ball number - 1); absent until the rows are built.
    std::optional<std::array<engine::GameObject*, 15>> balls;
    bool ownSolid = false;
    int potedBallNumber = 0;
    /// The group banner, with an animator and a ChangeBallsMessageText.
    engine::GameObject* ballsTypeMessage = nullptr;
    std::vector<int> removedBallsSolid;
    std::vector<int> removedBallsStriped;
    int cc = 0;
    bool potedBallsVisible = false;

    void start() override;

    /// Builds the two rows; the left one shows solids when `ownSolid`.
    void showPotedBalls(bool ownSolid);
    /// Builds one icon: the second row when `isRight`.
    void addBall(bool isRight, int i);
    /// Ball with index i (number - 1, never 7) was potted.
    void hidePotedBall(int i);
    /// Closes ranks after a vanished icon.
    void moveOtherBalls();

private:
    bool removed(int index) const;
    void showGroupBanner();
};

}  // namespace pool::game
