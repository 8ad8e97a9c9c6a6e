#include "game/screens/CheckIfPlayerIsFriend.h"

#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/RectTransform.h"

namespace pool::game {

using namespace engine;

void CheckIfPlayerIsFriend::start() {
    GameManager& gm = GameManager::Instance();
    gm.friendButtonMenu = friendButton;
    gm.smallMenu = menuPanel;
    if (gm.offlineMode) {
        hideFriendEntry(friendButton, menuPanel);
        return;
    }
    // Online the friends list of the back-end decides; its client is not part of the game yet.
    log::info("small menu: the friends list is not available, the add-friend entry stays");
}

void hideFriendEntry(GameObject* friendButton, GameObject* menuPanel) {
    if (friendButton) friendButton->setActive(false);
    auto* rect = menuPanel ? menuPanel->getComponent<ui::RectTransform>() : nullptr;
    if (!rect) {
        log::warn("small menu: no panel to shrink");
        return;
    }
    rect->sizeDelta.y = CheckIfPlayerIsFriend::kHeightWithoutFriendEntry;
}

}  // namespace pool::game
