#pragma once
// The shop's own dialogs, drawn over the shop: "Not enough coins" for an item the balance cannot
// pay, and the question before a purchase. An item finds them on the shop above it.

#include "platform/engine/core/Component.h"

#include <cstdint>
#include <functional>

namespace pool::engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

class ShopDialogs : public engine::Component {
  public:
    engine::GameObject* notEnoughCoins = nullptr;  // the dialog's shade (it keeps the shop from presses)
    engine::GameObject* confirm = nullptr;
    engine::ui::Text* confirmText = nullptr;

    void showNotEnoughCoins();
    /// Asks whether to buy for `price` coins; `buy` runs only on the player's yes.
    void askToBuy(std::int64_t price, std::function<void()> buy);
    void confirmPurchase();
    void cancelPurchase();
    void closeNotEnoughCoins();

  private:
    std::function<void()> pending_;
};

/// The dialogs of the shop the object lies in, or null outside a shop.
ShopDialogs* shopDialogsOf(const engine::GameObject& object);

/// The shop's "Not enough coins" over the shop the item lies in (the menu's own dialog outside one).
void showNotEnoughCoins(const engine::GameObject& item);
/// Asks the shop's question before `buy`; outside a shop, buys at once.
void askBeforeBuying(const engine::GameObject& item, std::int64_t price, std::function<void()> buy);

/// "Buy it for 500 coins?" in the interface's language.
void setPurchaseQuestion(engine::ui::Text& text, std::int64_t price, bool arabic);

}  // namespace pool::game
