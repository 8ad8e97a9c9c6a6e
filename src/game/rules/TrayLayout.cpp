/*
 * Computes tray icon positions half a unit apart; changing the player's group mirrors the rows
 * around x0 and reverses the closing step.
 */
#include "game/rules/TrayLayout.h"

namespace pool::game {

float trayIconX(bool ownSolid, bool stripesRow, float x0, float a, int c) {
    if (ownSolid) return stripesRow ? x0 + a + 0.5f * c : x0 - 3 - a + 0.5f * c;
    return stripesRow ? x0 - a - 0.5f * c : x0 + a + 3 - 0.5f * c;
}

float trayCloseRanksStep(bool ownSolid, int n) {
    if (n < 7) return ownSolid ? 0.5f : -0.5f;
    return ownSolid ? -0.5f : 0.5f;
}

}  // namespace pool::game
