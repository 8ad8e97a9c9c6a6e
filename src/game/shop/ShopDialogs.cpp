/*
 * Connects shop items to the dialogs of the shop around them, found by searching the item's
 * parents. Outside a shop, the refusal falls back to the game manager's dialog and a purchase runs
 * without a question.
 */
#include "game/shop/ShopDialogs.h"

#include "game/screens/ConfirmDialog.h"
#include "game/social/PlayerDataFormats.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/GameObject.h"

namespace pool::game {

void ShopDialogs::showNotEnoughCoins() {
    // An open question is answered no first, so it does not stay pending behind this message.
    if (purchase) purchase->answerNo();
    if (notEnoughCoins) notEnoughCoins->setActive(true);
}

void ShopDialogs::closeNotEnoughCoins() {
    if (notEnoughCoins) notEnoughCoins->setActive(false);
}

void ShopDialogs::askToBuy(std::int64_t price, std::function<void()> buy) {
    // Without a question dialog the purchase goes ahead at once.
    if (!purchase) return buy();
    purchase->ask(purchaseQuestion(price, false), purchaseQuestion(price, true), std::move(buy));
}

void showNotEnoughCoins(const engine::GameObject& item) {
    if (ShopDialogs* dialogs = item.getComponentInParent<ShopDialogs>()) return dialogs->showNotEnoughCoins();
    if (engine::GameObject* dialog = GameManager::Instance().dialog) dialog->setActive(true);
}

void askBeforeBuying(const engine::GameObject& item, std::int64_t price, std::function<void()> buy) {
    if (ShopDialogs* dialogs = item.getComponentInParent<ShopDialogs>()) return dialogs->askToBuy(price, std::move(buy));
    buy();
}

// The price is formatted as on the items' labels, so both show the same figure.
std::string purchaseQuestion(std::int64_t price, bool arabic) {
    const std::string coins = coinLabelText(price);
    return arabic ? "شراء مقابل " + coins + " عملة؟" : "Buy it for " + coins + " coins?";
}

}  // namespace pool::game
