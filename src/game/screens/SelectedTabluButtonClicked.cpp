/*
 * Connects the button to startGame(), which records the table and stake in the shared GameManager
 * before handing over to the random search or the friend challenge.
 */
#include "game/screens/SelectedTabluButtonClicked.h"

#include "game/screens/InitMenuScript.h"
#include "game/social/FacebookManager.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Button.h"

namespace pool::game {

void SelectedTabluButtonClicked::start() {
    auto* button = getComponent<engine::ui::Button>();
    if (!button) return log::warn("tables: '{}' has no button", gameObject().name());
    // Clearing first keeps one press from running an earlier handler as well.
    button->onClick.removeAllListeners();
    button->onClick.addListener([this] { startGame(); });
}

void SelectedTabluButtonClicked::startGame() {
    GameManager& gm = GameManager::Instance();
    // Coins equal to the stake are enough; a refusal leaves the recorded table and stake
    // untouched.
    if (gm.coinsCount < fee) {
        if (gm.dialog) gm.dialog->setActive(true);
        return;
    }
    gm.tableNumber = tableNumber;
    gm.payoutCoins = fee;
    if (!gm.inviteFriendActivated) {
        if (gm.facebookManager) gm.facebookManager->startRandomGame();
        else log::warn("tables: no connection for a random match");
        return;
    }
    if (gm.initMenuScript) gm.initMenuScript->backToMenuFromTableSelect();
    // Stake and table travel as one string: stake 500 at table 2 becomes "500;2".
    if (gm.playfabManager)
        gm.playfabManager->challengeFriend(gm.challengedFriendID.value_or(""),
                                           std::to_string(fee) + ";" + std::to_string(tableNumber));
}

}  // namespace pool::game
