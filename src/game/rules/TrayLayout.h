#pragma once
// Where the potted-balls tray puts its icons: two rows of seven, the player's group on the left.

namespace pool::game {

/// x of the icon at counter c of a row; `stripesRow` is the second row built.
float trayIconX(bool ownSolid, bool stripesRow, float anchorX, float addPos, int counter);

/// How far the outer icons of a row move when icon n (ball number - 1) has vanished.
float trayCloseRanksStep(bool ownSolid, int vanishedIndex);

}  // namespace pool::game
