#pragma once
// The shop's own dialogs, drawn over the shop: "Not enough coins" for an item the balance cannot
// pay, and the question before a purchase. An item finds them on the shop above it.

#include "platform/engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pool::engine {
class GameObject;
}

namespace pool::game {

class ConfirmDialog;

class ShopDialogs : public engine::Component {
  public:
    engine::GameObject* notEnoughCoins = nullptr;  // the dialog's shade (it keeps the shop from presses)
    ConfirmDialog* purchase = nullptr;             // the question before a purchase

    void showNotEnoughCoins();
    void closeNotEnoughCoins();
    /// Asks whether to buy for `price` coins; `buy` runs only on the player's yes.
    void askToBuy(std::int64_t price, std::function<void()> buy);
};

/// The shop's "Not enough coins" over the shop the item lies in (the menu's own dialog outside one).
void showNotEnoughCoins(const engine::GameObject& item);
/// Asks the shop's question before `buy`; outside a shop, buys at once.
void askBeforeBuying(const engine::GameObject& item, std::int64_t price, std::function<void()> buy);

/// "Buy it for 500 coins?" in English or Arabic.
std::string purchaseQuestion(std::int64_t price, bool arabic);

}  // namespace pool::game
