#pragma once
// One pack of the chat-pack shop: its name, price and phrases in speech bubbles, and a buy button
// that turns into "Owned" once the pack is bought.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Vector3.h"

#include <array>
#include <memory>

namespace pool::engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

class ChatShopController : public engine::Component {
  public:
    // Fields in declaration order.
    engine::ui::Text* priceText = nullptr;
    engine::ui::Text* chatName = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Text* buttonText = nullptr;
    int price = 0;
    int index = 0;
    std::array<engine::GameObject*, 6> bubbles{};  // the first child of each holds its text

    ChatShopController() = default;
    /// A copy made from the item template finds its parts again by their names.
    ChatShopController(const ChatShopController& other);

    void awake() override;
    /// Fills the item with pack `i`.
    void fillData(int i);
    /// The buy button.
    void buyChat();

  private:
    void findParts();
    void showOwned(bool owned);
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// Builds the shop's list when its scene starts: one item per pack, made from the template.
class AddChatBubbles : public engine::Component {
  public:
    engine::GameObject* itemTemplate = nullptr;
    engine::GameObject* parent = nullptr;
    /// The list's layout: items fill rows of `columns` cells, from the container's top left.
    int columns = 2;
    engine::Vector3 cellSize{880, 200};

    void start() override;
    /// The items made, by pack.
    const std::array<ChatShopController*, 8>& items() const { return items_; }

  private:
    std::array<ChatShopController*, 8> items_{};
};

}  // namespace pool::game
