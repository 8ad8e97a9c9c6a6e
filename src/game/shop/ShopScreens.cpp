/*
 * Builds the shop inside the menu: a title, the coin balance, a page of cues, a page of chat
 * packs, two tabs, a back button and the dialogs. Cue items are made here one by one from the
 * catalogue, while the packs get one hidden template and a list component that copies it later.
 * The shop and its pack page start hidden; the menu entry opens the shop and the tabs swap the
 * pages. Button handlers outlive the builder, so they refer to scene objects and components, not
 * to the builder itself.
 */
#include "game/shop/ShopScreens.h"

#include "game/assets/CuePictures.h"
#include "game/scenes/MenuScene.h"
#include "game/screens/InitMenuScript.h"
#include "game/screens/MenuPictures.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/ScreenPictures.h"
#include "game/shop/ChatShopController.h"
#include "game/shop/CueCatalogue.h"
#include "game/shop/CueShopController.h"
#include "game/shop/ShopDialogs.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;
using Align = ui::Text::Alignment;

namespace {

// The grid step, not the item's size: items are 20 smaller each way, which leaves the gaps. Four
// steps of 440 give 1760, the same width as two pack steps of 880.
constexpr Vector3 kCueItem{440, 250};
constexpr int kCueColumns = 4;
constexpr Vector3 kPackItem{880, 190};
constexpr Vector3 kBuyButton{170, 66};
constexpr float kMark = 24;
const Color kItemTop = Color::fromBytes(34, 52, 74, 245);
const Color kItemBottom = Color::fromBytes(16, 24, 38, 245);
const Color kMarkOff = Color::fromBytes(70, 84, 104);
const Color kCoinsColor = Color::fromBytes(255, 220, 110);
const Color kBubbleText = Color::fromBytes(30, 34, 44);

// Positions count from the parent's top left corner, so a place further down has a more negative
// y.
ui::RectDef topLeft(Vector3 position, Vector3 size) { return {{0, 1}, {0, 1}, position, size}; }
ui::RectDef centred(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

// Lives only while buildShopScreens() runs. A handler that captured `this` would dangle at the
// first press.
class ShopBuilder {
  public:
    explicit ShopBuilder(MenuBuild& menu) : menu_(menu), ui_(menu.ui) {}

    void build() {
        GameObject& shop = ui_.fill("ShopCanvas", menu_.root);
        ui_.tint(shop, Color::fromBytes(4, 14, 10, 250));
        Transform& s = shop.transform();
        ui_.label("ShopTitle", s, topLeft({40, -30}, {600, 90}), "Shop", 64, Color::fromBytes(255, 236, 170), true)
            .alignment = Align::MiddleLeft;
        buildCoins(s);
        GameObject& cues = ui_.element("CueShop", s, {{0.5f, 1}, {0.5f, 1}, {0, -200}, {kCueItem.x * kCueColumns, 760}})
                               .gameObject();
        GameObject& packs = ui_.element("ChatShop", s, {{0.5f, 1}, {0.5f, 1}, {0, -190}, {kPackItem.x * 2, 760}})
                                .gameObject();
        buildCues(cues.transform());
        buildPacks(packs.transform());
        // The cue page is the one seen first; the pack page waits for its tab.
        packs.setActive(false);
        // Makes a tab's handler. It sets both pages on each press, so exactly one is shown
        // whichever was open before.
        auto tab = [&cues, &packs](bool showCues) {
            return [&cues, &packs, showCues] {
                cues.setActive(showCues);
                packs.setActive(!showCues);
            };
        };
        // The two tabs meet around the middle of the top edge: this one ends 10 to its left, the
        // next begins 10 to its right.
        ui_.button("CuesTabButton", s, {{0.5f, 1}, {1, 1}, {-10, -110}, {300, 76}}, "Cues", ButtonStyle::Secondary,
                   tab(true));
        ui_.button("ChatPacksTabButton", s, {{0.5f, 1}, {0, 1}, {10, -110}, {300, 76}}, "Chat packs",
                   ButtonStyle::Secondary, tab(false));
        ui_.button("ShopBackButton", s, {{0, 0}, {0, 0}, {30, 30}, {260, 84}}, "Back", ButtonStyle::Quiet,
                   [&shop] { shop.setActive(false); });
        buildDialogs(shop);  // last: over everything else of the shop
        shop.setActive(false);
        // The init-capture binds the menu itself, because the builder and its `menu_` member are
        // gone when the entry is pressed.
        menu_.addMenuEntry("ShopButton", "Shop", [&shop, &menu = menu_.menu] {
            shop.setActive(true);
            menu.showAdStore();
        });
    }

  private:
    void buildDialogs(GameObject& shop) {
        // Sits on the shop's root object, where the items' search through their parents finds it.
        auto& dialogs = shop.addComponent<ShopDialogs>();
        Transform& poor = ui_.dialog("ShopNotEnoughCoinsDialog", shop.transform(), {900, 460}, "ShopNotEnoughCoinsTitle",
                                     "Not enough coins");
        // The dialog call returns the inner panel; its parent is the shade. Storing the parent
        // makes one setActive() show or hide both.
        dialogs.notEnoughCoins = &poor.parent()->gameObject();
        ui_.label("ShopNotEnoughCoinsText", poor, centred({0, 20}, {800, 120}), "You need more coins to buy this.", 36,
                  Color::white())
            .wrap = true;
        ui_.button("ShopNotEnoughCoinsOkButton", poor, centred({0, -130}, {300, 96}), "OK", ButtonStyle::Primary,
                   [&dialogs] { dialogs.closeNotEnoughCoins(); });
        Transform& ask = ui_.dialog("ShopConfirmDialog", shop.transform(), {900, 460}, "ShopConfirmTitle", "Buy");
        auto& purchase = shop.addComponent<ConfirmDialog>();
        dialogs.purchase = &purchase;
        purchase.panel = &ask.parent()->gameObject();
        // Left empty here: the wording depends on the price and is passed in with each purchase.
        purchase.question = &ui_.label("ShopConfirmText", ask, centred({0, 20}, {800, 120}), "", 40, Color::white());
        purchase.question->wrap = true;
        ui_.button("ShopConfirmBuyButton", ask, centred({-180, -130}, {320, 96}), "Buy", ButtonStyle::Primary,
                   [&purchase] { purchase.answerYes(); });
        ui_.button("ShopConfirmCancelButton", ask, centred({180, -130}, {320, 96}), "Cancel", ButtonStyle::Quiet,
                   [&purchase] { purchase.answerNo(); });
    }

    void buildCoins(Transform& s) {
        auto& coins = ui_.element("ShopCoinsPanel", s, {{1, 1}, {1, 1}, {-30, -30}, {420, 90}});
        ui_.panel(coins.gameObject(), Color::fromBytes(40, 30, 10, 230), Color::fromBytes(20, 14, 4, 230), 45);
        auto& icon = ui_.element("CoinIcon", coins.transform(), {{0, 0.5f}, {0, 0.5f}, {12, 0}, {70, 70}});
        ui_.picture(icon.gameObject(), Texture::fromImage(screens::coinPicture(96)));
        auto& label = ui_.label("CoinsTextShop", coins.transform(), {{0, 0.5f}, {0, 0.5f}, {100, 0}, {300, 80}}, "0", 46,
                                kCoinsColor, true);
        label.alignment = Align::MiddleLeft;
        label.wrap = false;
        // The menu gets the label for the balance; the "0" above is just its first text.
        menu_.menu.coinsTextShop = &label;
    }

    // Makes one statistic's marks, all unlit, in left to right order, since the controller lights
    // them from the front of the vector.
    std::vector<ui::Image*> markRow(Transform& parent, const std::string& name, float y) {
        std::vector<ui::Image*> marks;
        for (int i = 0; i < kStatisticMarks; ++i) {
            // Steps of 32 (a mark of 24 and a gap of 8) put the marks at x 110, 142, 174, 206 and
            // 238.
            auto& mark = ui_.element(name + std::to_string(i), parent, topLeft({110 + i * (kMark + 8), y}, {kMark, kMark}));
            marks.push_back(&ui_.tint(mark.gameObject(), kMarkOff));
        }
        return marks;
    }

    void buildCues(Transform& page) {
        // Drawn once and shared by the cue items as the button face of an owned cue.
        Sprite blue = Sprite::of(Texture::fromImage(screens::panelPicture(
            static_cast<int>(kBuyButton.x), static_cast<int>(kBuyButton.y), Color::fromBytes(80, 150, 235),
            Color::fromBytes(30, 82, 170), 18)));
        for (const CueOffer& offer : cueCatalogue()) {
            // The cell follows from the cue's index, not from the loop's order: cue 5 goes to
            // column 1, row 1, so x is 440 and y is -250.
            float x = static_cast<float>(offer.index % kCueColumns) * kCueItem.x;
            float y = -static_cast<float>(offer.index / kCueColumns) * kCueItem.y;
            // The extra 10 centres an item 420 wide in its cell of 440.
            cueItem(page, offer, {x + 10, y}, blue);
        }
    }

    void cueItem(Transform& page, const CueOffer& offer, Vector3 position, const Sprite& blue) {
        auto& item = ui_.element("Cue" + std::to_string(offer.index), page, topLeft(position, kCueItem - Vector3{20, 20}));
        ui_.panel(item.gameObject(), kItemTop, kItemBottom, 24);
        Transform& t = item.transform();
        auto& picture = ui_.element("CuePicture", t, {{0.5f, 1}, {0.5f, 1}, {0, -22}, {390, 16}});
        // The picture is drawn at 780 by 32, twice the size of its element, and takes no part in
        // press detection.
        ui_.picture(picture.gameObject(), Texture::fromImage(assets::cuePicture(offer.index, 780, 32))).raycastTarget =
            false;
        // The controller reads these fields in its start(), so the statistics, price, labels and
        // marks must be in place before that runs.
        auto& shop = item.gameObject().addComponent<CueShopController>();
        shop.index = offer.index;
        shop.additionalPower = offer.power;
        shop.additionalAim = offer.aim;
        shop.additionalTime = offer.time;
        shop.price = offer.price;
        // The three rows lie 36 apart; a caption and its marks must be given the same y.
        Transform& powers = ui_.element("CuePowers", t, topLeft({0, -56}, {420, 110})).transform();
        shop.forceCaption = &caption(powers, "ForceText", "Power", 0);
        shop.aimCaption = &caption(powers, "AimText", "Aim", -36);
        shop.timeCaption = &caption(powers, "TimeText", "Time", -72);
        shop.forceIndicators = markRow(powers, "Force", 0);
        shop.aimIndicators = markRow(powers, "Aim", -36);
        shop.timeIndicators = markRow(powers, "Time", -72);
        auto& coin = ui_.element("PriceCoin", t, {{0, 0}, {0, 0}, {22, 24}, {44, 44}});
        ui_.picture(coin.gameObject(), Texture::fromImage(screens::coinPicture(64))).raycastTarget = false;
        auto& price = ui_.label("PriceText", t, {{0, 0}, {0, 0}, {72, 18}, {160, 56}}, "", 30, kCoinsColor, true);
        price.alignment = Align::MiddleLeft;
        shop.priceText = &price;
        auto& button = ui_.button("BuyButton", t, {{1, 0}, {1, 0}, {-18, 18}, kBuyButton}, "Buy", ButtonStyle::Primary,
                                  [&shop] { shop.buyCue(); });
        // The controller needs the whole button object, as it swaps the Image on it when the cue
        // is bought.
        shop.button = &button.gameObject();
        // The lookup is not checked, so the button must have a child named "Text" that carries the
        // label.
        shop.buttonText = button.gameObject().transform().find("Text")->gameObject().getComponent<ui::Text>();
        shop.blueSprite = blue;
    }

    ui::Text& caption(Transform& parent, const std::string& name, const std::string& text, float y) {
        // The offset of 4 lines up the centres: a caption 32 high from y + 4 and a mark 24 high
        // from y both have their middle at y - 12. The width of 90 ends the caption at 110, where
        // the marks begin.
        auto& label = ui_.label(name, parent, topLeft({20, y + 4}, {90, 32}), text, 24, Color::fromBytes(200, 226, 212));
        label.alignment = Align::MiddleLeft;
        return label;
    }

    void buildPacks(Transform& page) {
        auto& container = ui_.element("ChatPacksList", page, topLeft({0, 0}, {kPackItem.x * 2, 800}));
        // The template is a sibling of the list container, so the container holds nothing but the
        // copies. The child names below must match those the controller looks up, or the part
        // stays unset.
        GameObject& item = ui_.element("ChatPackTemplate", page, topLeft({0, 0}, kPackItem - Vector3{20, 16})).gameObject();
        ui_.panel(item, kItemTop, kItemBottom, 24);
        Transform& t = item.transform();
        ui_.label("ChatName", t, topLeft({24, -8}, {300, 52}), "", 36, Color::white(), true).alignment = Align::MiddleLeft;
        auto& coin = ui_.element("PriceCoin", t, topLeft({24, -64}, {40, 40}));
        ui_.picture(coin.gameObject(), Texture::fromImage(screens::coinPicture(64))).raycastTarget = false;
        ui_.label("PriceText", t, topLeft({72, -60}, {240, 48}), "", 30, kCoinsColor, true).alignment = Align::MiddleLeft;
        // No handler here: each copy's controller adds its own when it wakes, bound to that copy's
        // pack.
        ui_.button("BuyButton", t, {{0, 0}, {0, 0}, {24, 12}, {kBuyButton.x, 58}}, "Buy", ButtonStyle::Primary, {});
        for (int j = 0; j < 6; ++j) {
            // Two columns and three rows: bubble 5 lies at x 592, y -120, and ends at 846 by 168,
            // inside the item's 860 by 174.
            float x = 330 + static_cast<float>(j % 2) * 262, y = -12 - static_cast<float>(j / 2) * 54;
            auto& bubble = ui_.element("Bubble" + std::to_string(j), t, topLeft({x, y}, {254, 48}));
            ui_.panel(bubble.gameObject(), Color::fromBytes(250, 250, 246), Color::fromBytes(226, 228, 222), 22);
            // One line a bubble: a long phrase gets a smaller font, never a second row out of sight.
            ui_.label("Text", bubble.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {246, 44}}, "", 20, kBubbleText)
                .wrap = false;
        }
        // Added after the children, which the controller searches for by name.
        item.addComponent<ChatShopController>();
        // Hidden so that the template never shows as a pack; the list turns its copies on.
        item.setActive(false);
        auto& list = container.gameObject().addComponent<AddChatBubbles>();
        list.itemTemplate = &item;
        list.parent = &container.gameObject();
        // Replaces the default row height of 200: eight packs in two columns then take four rows
        // of 190, which is the page's 760.
        list.cellSize = kPackItem;
    }

    MenuBuild& menu_;
    FrontDoorUi& ui_;
};

}  // namespace

void buildShopScreens(MenuBuild& menu) { ShopBuilder(menu).build(); }

}  // namespace pool::game
