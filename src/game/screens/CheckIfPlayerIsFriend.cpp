/*
 * Compares the opponent's room name with the player ids in the friends list and drops the
 * add-friend entry on a match. The list arrives through a callback, so the entry stays visible
 * until then, and also when the request fails.
 */
#include "game/screens/CheckIfPlayerIsFriend.h"

#include "game/net/MatchRoom.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/RectTransform.h"

namespace pool::game {

using namespace engine;

// The two objects are published before the offline check, so the game state holds them in both
// modes.
void CheckIfPlayerIsFriend::start() {
    GameManager& gm = GameManager::Instance();
    gm.friendButtonMenu = friendButton;
    gm.smallMenu = menuPanel;
    if (gm.offlineMode) {
        hideFriendEntry(friendButton, menuPanel);
        return;
    }
    PlayFabManager* pm = gm.playfabManager;
    const auto opponent = opponentRoomName();
    if (!pm || !opponent) return log::info("small menu: no opponent to look for among the friends");
    // The success callback touches this component, so it goes through alive_, which onDestroy()
    // ends; the error callback captures nothing and needs no guard.
    pm->backend().getFriendsList(
        true,
        alive_.wrap([this, id = *opponent](const std::vector<platform::backend::FriendInfo>& friends) {
            for (const auto& f : friends)
                if (f.playerId == id) return hideFriendEntry(friendButton, menuPanel);
        }),
        [](const platform::backend::BackendError& e) { log::info("small menu: the friends list: {}", e.message); });
}

void CheckIfPlayerIsFriend::onDestroy() { alive_.end(); }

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
