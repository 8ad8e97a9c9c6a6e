#include "game/shop/ShopDialogs.h"

#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "game/social/PlayerDataFormats.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

void ShopDialogs::showNotEnoughCoins() {
    pending_ = nullptr;
    if (confirm) confirm->setActive(false);
    if (notEnoughCoins) notEnoughCoins->setActive(true);
}

void ShopDialogs::askToBuy(std::int64_t price, std::function<void()> buy) {
    pending_ = std::move(buy);
    if (confirmText) setPurchaseQuestion(*confirmText, price, isArabic(engine()));
    if (confirm) confirm->setActive(true);
}

void ShopDialogs::confirmPurchase() {
    auto buy = std::move(pending_);
    pending_ = nullptr;
    if (confirm) confirm->setActive(false);
    if (buy) buy();
}

void ShopDialogs::cancelPurchase() {
    pending_ = nullptr;
    if (confirm) confirm->setActive(false);
}

void ShopDialogs::closeNotEnoughCoins() {
    if (notEnoughCoins) notEnoughCoins->setActive(false);
}

ShopDialogs* shopDialogsOf(const engine::GameObject& object) {
    return object.getComponentInParent<ShopDialogs>();
}

void showNotEnoughCoins(const engine::GameObject& item) {
    if (ShopDialogs* dialogs = shopDialogsOf(item)) return dialogs->showNotEnoughCoins();
    if (engine::GameObject* dialog = GameManager::Instance().dialog) dialog->setActive(true);
}

void askBeforeBuying(const engine::GameObject& item, std::int64_t price, std::function<void()> buy) {
    if (ShopDialogs* dialogs = shopDialogsOf(item)) return dialogs->askToBuy(price, std::move(buy));
    buy();
}

void setPurchaseQuestion(engine::ui::Text& text, std::int64_t price, bool arabic) {
    const std::string coins = coinLabelText(price);
    if (arabic) TextFixer::setArabicText(text, "شراء مقابل " + coins + " عملة؟");
    else text.text = "Buy it for " + coins + " coins?";
}

}  // namespace pool::game
