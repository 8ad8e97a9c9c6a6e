// PlayFabManager: purchases of the shops, written as one record so that a failed write neither
// loses coins nor leaves anything half bought.

#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

// The purchase is applied in memory first and then written; the answer to the write either
// confirms it or takes it back. Offline, or for a key other than "Cues" and "Chats", nothing
// changes and done(false) is called at once.
void PlayFabManager::buyItem(const std::string& listKey, int index, int price, std::function<void(bool)> done) {
    GameManager& gm = GameManager::Instance();
    bool cues = listKey == "Cues";
    if (gm.offlineMode || (!cues && listKey != "Chats")) {
        if (done) done(false);
        return;
    }
    std::string& list = cues ? gm.ownedCues : gm.ownedChats;
    const std::string before = list;
    // Each entry brings its own leading separator: buying index 3 turns "'0'" into "'0';'3'".
    list += ";'" + std::to_string(index) + "'";
    gm.coinsCount -= price;
    std::map<std::string, std::string> record{{"Coins", std::to_string(gm.coinsCount)}, {listKey, list}};
    backend_->updateUserData(
        record, platform::backend::UserDataPermission::Public,
        whileAlive([this, done] {
            updateCoinsTextMenu();
            updateCoinsTextShop();
            if (done) done(true);
        }),
        whileAlive([this, cues, price, before, after = list, done](const BackendError& e) {
            log::warn("shop: the purchase was not stored ({}): {}", e.code, e.message);
            GameManager& state = GameManager::Instance();
            // The price is added back instead of restoring the old balance, so changes made while
            // the write was under way survive: 500 - 200 = 300, a gain of 50 makes 350, and the
            // refund gives 550.
            state.coinsCount += price;
            std::string& owned = cues ? state.ownedCues : state.ownedChats;
            if (owned == after) owned = before;
            updateCoinsTextMenu();
            updateCoinsTextShop();
            if (done) done(false);
        }));
}

}  // namespace pool::game
