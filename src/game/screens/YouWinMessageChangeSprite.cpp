/*
 * Shows the result banner and then leaves the match. show() activates the banner, swaps its
 * picture after a loss and starts the animation; loadWinnerScene() moves on to the winner screen
 * online or to the menu offline.
 */
#include "game/screens/YouWinMessageChangeSprite.h"

#include "game/ads/ShowAd.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/ui/Image.h"

namespace pool::game {

using namespace engine;

void YouWinMessageChangeSprite::changeSprite() {
    // A UI image takes precedence; the sprite renderer is changed only when there is none.
    if (auto* image = getComponent<ui::Image>()) {
        image->sprite = other;
    } else if (auto* picture = getComponent<SpriteRenderer>()) {
        picture->sprite = other;
    } else {
        log::warn("result banner: '{}' has no picture to change", gameObject().name());
    }
}

void YouWinMessageChangeSprite::show(bool lost) {
    gameObject().setActive(true);
    // The picture set in the scene serves for a win. The swap is not undone here, so a later win
    // on the same banner would keep the losing picture.
    if (lost) changeSprite();
    if (auto* animator = getComponent<Animator>()) {
        animator->play("YouWinMessageAnimation");
        return;
    }
    log::warn("result banner: '{}' has no animation; the match does not end by itself", gameObject().name());
}

void YouWinMessageChangeSprite::loadWinnerScene() {
    // The banner leaves the match once, however often its animation ends.
    if (left_) return;
    left_ = true;
    // Online the match data must survive the scene change, because the winner screen still reads
    // iWon, the stake and the names; offline it is cleared right away.
    if (!GameManager::Instance().offlineMode) {
        engine().scenes().loadScene(kWinnerScene);
        return;
    }
    leaveMatchState();
    engine().scenes().loadScene(kMenuScene);
    if constexpr (StaticStrings::showAdWhenLeaveGame) showFullScreenAd();
}

void leaveMatchState() {
    GameManager& gm = GameManager::Instance();
    gm.roomOwner = false;
    gm.resetAllData();
}

}  // namespace pool::game
