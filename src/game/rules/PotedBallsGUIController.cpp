/*
 * Builds and updates the rows of ball icons. Until showPotedBalls() creates `balls`,
 * hidePotedBall() only collects indices in the removed lists; afterwards it plays the icon's
 * animation, and moveOtherBalls() later shifts the neighbours. `cc` is the next free slot while a
 * row is being built.
 */
#include "game/rules/PotedBallsGUIController.h"

#include "game/rules/ChangeBallsMessageText.h"
#include "game/rules/TrayLayout.h"
#include "game/state/GameManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/SpriteRenderer.h"

#include <algorithm>

namespace pool::game {

void PotedBallsGUIController::start() {
    if (!parent) parent = find("PotedBallsGUI");
}

void PotedBallsGUIController::showPotedBalls(bool solid) {
    ownSolid = solid;
    GameManager& gm = GameManager::Instance();
    if (!gm.offlineMode) gm.ownSolids = solid;
    potedBallsVisible = true;
    balls.emplace();
    balls->fill(nullptr);
    showGroupBanner();
    // Removed solids leave their gap at the start of the row: with one gone, the six others take
    // slots 1 to 6. The striped row starts at 0 and leaves its gap at the end, as moveOtherBalls()
    // would.
    cc = static_cast<int>(removedBallsSolid.size());
    for (int i = 0; i < 7; ++i) addBall(false, i);
    cc = 0;
    for (int i = 0; i < 7; ++i) addBall(true, i);
}

void PotedBallsGUIController::showGroupBanner() {
    if (!ballsTypeMessage) return;
    const GameManager& gm = GameManager::Instance();
    // Offline, the banner addresses the player whose turn it is: on turn 2, with player 1 on
    // stripes, both sides are false and the reader has solids.
    const bool readerHasSolids =
        gm.offlineMode ? (gm.offlinePlayerTurn == 1) == gm.offlinePlayer1OwnSolid : ownSolid;
    ballsTypeMessage->setActive(true);
    if (readerHasSolids)
        if (auto* text = ballsTypeMessage->getComponent<ChangeBallsMessageText>()) text->changeSprite();
    if (auto* anim = ballsTypeMessage->getComponent<engine::Animator>()) anim->play("BallsMessageAnimation");
}

bool PotedBallsGUIController::removed(int index) const {
    auto has = [index](const std::vector<int>& list) {
        return std::find(list.begin(), list.end(), index) != list.end();
    };
    return has(removedBallsSolid) || has(removedBallsStriped);
}

void PotedBallsGUIController::addBall(bool isRight, int i) {
    if (!iconTemplate || !parent || !balls) {
        log::error("PotedBallsGUIController: the icon template or the anchor is missing");
        return;
    }
    // Stripes are built backwards, from index 14 (ball 15) down to 8 (ball 9). Index 7 never comes
    // up, so its entry stays null.
    const int k = isRight ? 14 - i : i;
    engine::GameObject& icon = scene().instantiate(*iconTemplate);
    (*balls)[k] = &icon;
    // The hidden icon keeps its place in the array but takes no slot, as `cc` is not advanced.
    if (removed(k)) {
        icon.setActive(false);
        return;
    }
    icon.setActive(true);
    if (auto* picture = icon.getComponent<engine::SpriteRenderer>()) picture->sprite = sprite[k];
    icon.transform().setParent(&parent->transform());
    const engine::Vector3 anchor = parent->transform().position();
    icon.transform().setPosition({trayIconX(ownSolid, isRight, anchor.x, addPos, cc), anchor.y, anchor.z});
    ++cc;
}

void PotedBallsGUIController::hidePotedBall(int i) {
    if (i < 0 || i > 14 || i == 7) {
        log::warn("PotedBallsGUIController: no icon for index {}", i);
        return;
    }
    // Kept for moveOtherBalls(), which takes no argument and runs only later.
    potedBallNumber = i;
    if (balls) {
        engine::GameObject* icon = (*balls)[i];
        auto* anim = icon ? icon->getComponent<engine::Animator>() : nullptr;
        if (anim && icon->activeInHierarchy()) anim->play("PotedBallsGUIAnimation");
        return;
    }
    (i < 7 ? removedBallsSolid : removedBallsStriped).push_back(i);
}

void PotedBallsGUIController::moveOtherBalls() {
    if (!balls) return;
    const int n = potedBallNumber;
    const float step = trayCloseRanksStep(ownSolid, n);
    // Only icons of the same row with a lower index move: index 3 shifts 2, 1 and 0, while index
    // 10 shifts 9 and 8.
    const int last = n < 7 ? 0 : 8;
    for (int j = n - 1; j >= last; --j) {
        if (engine::GameObject* icon = (*balls)[j]) icon->transform().translate({step, 0, 0});
    }
}

}  // namespace pool::game
