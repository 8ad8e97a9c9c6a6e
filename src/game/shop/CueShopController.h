#pragma once
// One cue of the cue shop: its statistics as lit marks, its price, and its button, which buys the
// cue once with coins, then puts it to use.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Color.h"
#include "platform/engine/render/Sprite.h"

#include <cstdint>

#include <memory>
#include <vector>

namespace pool::engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::game {

class CueShopController : public engine::Component {
  public:
    // Fields in declaration order.
    int index = 0;
    int additionalPower = 0;
    int additionalAim = 0;
    int additionalTime = 0;
    int price = 25;
    engine::ui::Text* priceText = nullptr;
    std::vector<engine::ui::Image*> forceIndicators;
    std::vector<engine::ui::Image*> aimIndicators;
    std::vector<engine::ui::Image*> timeIndicators;
    engine::GameObject* button = nullptr;
    engine::ui::Text* buttonText = nullptr;
    engine::Sprite blueSprite;
    bool own = false;

    /// The statistic captions ("ForceText", "AimText", "TimeText" under "CuePowers").
    engine::ui::Text* forceCaption = nullptr;
    engine::ui::Text* aimCaption = nullptr;
    engine::ui::Text* timeCaption = nullptr;

    void start() override;
    void update() override;
    /// The item's button: buys the cue, or puts it to use when it is owned.
    void buyCue();

  private:
    void setUp();
    void showOwned();
    void showForSale();
    void setLabel(engine::ui::Text& label, const char* english, const char* arabic);
    void showPriceColour();
    bool arabic() const;

    engine::Sprite saleSprite;  // the button's picture before it turned blue
    engine::Color priceColour_ = engine::Color::white();  // a payable price's colour
    std::int64_t shownCoins_ = -1;                         // the balance the price's colour is for
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// The colour of a lit statistic mark.
engine::Color litMarkColor();
/// The colour of a price the player cannot pay.
engine::Color tooExpensiveColor();

}  // namespace pool::game
