// PlayFabManager: purchases of the shops. The server charges its own price and appends the
// owned list; the game shows what it answers. A refused purchase changes nothing.

#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

void PlayFabManager::buyItem(const std::string& listKey, int index, int /*price*/, std::function<void(bool)> done) {
    GameManager& gm = GameManager::Instance();
    bool cues = listKey == "Cues";
    if (gm.offlineMode || (!cues && listKey != "Chats")) {
        if (done) done(false);
        return;
    }
    backend_->purchaseItem(
        platform::backend::newRequestId(), cues ? "cue" : "chat", index,
        whileAlive([this, done](const platform::backend::CoinHoldings& holdings) {
            applyHoldings(holdings);
            if (done) done(true);
        }),
        whileAlive([this, done](const BackendError& e) {
            log::warn("shop: the purchase was refused ({}): {}", e.code, e.message);
            refreshBalance();  // another device may have spent the coins
            if (done) done(false);
        }));
}

}  // namespace pool::game
