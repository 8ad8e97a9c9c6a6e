/*
 * Sells packs of chat phrases. On start a list component copies one item per pack from a template,
 * places it in a grid and fills it in English or Arabic. Each copy looks up its labels, button and
 * bubbles by child name when it wakes; filling skips parts not yet found, so waking has to come
 * first. A press on the button checks the balance, asks the player, marks the pack as owned and
 * sends the purchase to the back-end; a failed store takes the mark back.
 */
#include "game/shop/ChatShopController.h"
#include "game/shop/CueShopController.h"

#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "game/shop/ShopDialogs.h"
#include "game/social/PlayFabManager.h"
#include "game/social/PlayerDataFormats.h"
#include "game/state/GameManager.h"
#include "game/state/QuotedIndexList.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

#include <string>

namespace pool::game {

namespace {

constexpr const char* kOwned = "Owned";
constexpr const char* kOwnedArabic = "المملوكه";

engine::GameObject* childNamed(engine::GameObject& object, const std::string& name) {
    engine::Transform* found = object.transform().find(name);
    return found ? &found->gameObject() : nullptr;
}

engine::ui::Text* textOf(engine::GameObject* object) {
    return object ? object->getComponentInChildren<engine::ui::Text>(true) : nullptr;
}

}  // namespace

// The part pointers stay null, so awake() finds the copy's own children instead of writing into
// the template's. The copy also gets its own life token, independent of the template's.
ChatShopController::ChatShopController(const ChatShopController& other)
    : engine::Component(other), price(other.price), index(other.index) {}

void ChatShopController::awake() {
    if (!chatName) findParts();
    if (!button) return;
    // Old listeners go first, so one press starts one purchase.
    button->onClick.removeAllListeners();
    button->onClick.addListener([this] { buyChat(); });
}

void ChatShopController::findParts() {
    engine::GameObject& item = gameObject();
    priceText = textOf(childNamed(item, "PriceText"));
    chatName = textOf(childNamed(item, "ChatName"));
    if (auto* b = childNamed(item, "BuyButton")) {
        button = b->getComponent<engine::ui::Button>();
        buttonText = textOf(b);
    }
    for (std::size_t j = 0; j < bubbles.size(); ++j) bubbles[j] = childNamed(item, "Bubble" + std::to_string(j));
}

namespace {
// Shrinking stops here, even if the line is still too wide.
constexpr int kSmallestBubbleFont = 12;
constexpr float kBubbleMargin = 16;  // the bubble's rounded ends

/// Shrinks a one-line label's font until its line fits the label's width.
void fitOnOneLine(engine::ui::Text& text) {
    // A 246 wide label leaves 230 for the line; the font then drops one size at a time until the
    // phrase fits.
    const float width = engine::ui::localRectOf(text.gameObject(), engine::screenOf(text.engine())).width - kBubbleMargin;
    while (text.fontSize > kSmallestBubbleFont && text.preferredWidth() > width) --text.fontSize;
}
}  // namespace

// `i` indexes the tables unchecked, so it must be a valid pack number.
void ChatShopController::fillData(int i) {
    const bool arabic = isArabic(engine());
    index = i;
    price = StaticStrings::chatPrices[i];
    if (priceText) priceText->text = coinLabelText(price);
    if (priceText && GameManager::Instance().coinsCount < price) priceText->color = tooExpensiveColor();
    const auto& name = arabic ? StaticStrings::chatNames_Arabic[i] : StaticStrings::chatNames[i];
    const auto& phrases = arabic ? StaticStrings::chatMessagesExtended_Arabic[i] : StaticStrings::chatMessagesExtended[i];
    if (chatName) {
        if (arabic) TextFixer::setArabicText(*chatName, name);
        else chatName->text = std::string(name);
    }
    // A pack of four phrases hides bubbles 4 and 5; phrases beyond the sixth have no bubble and
    // are not shown.
    for (std::size_t j = 0; j < bubbles.size(); ++j) {
        if (!bubbles[j]) continue;
        bool used = j < phrases.size();
        bubbles[j]->setActive(used);
        auto* text = textOf(bubbles[j]);
        if (!used || !text) continue;
        if (arabic) TextFixer::setArabicText(*text, phrases[j]);
        else text->text = std::string(phrases[j]);
        fitOnOneLine(*text);
    }
    if (GameManager::Instance().ownsChatPack(i)) showOwned(true);
}

void ChatShopController::showOwned(bool owned) {
    if (button) button->interactable = !owned;
    if (!buttonText) return;
    if (!owned) buttonText->text = "Buy";
    else if (isArabic(engine())) TextFixer::setArabicText(*buttonText, kOwnedArabic);
    else buttonText->text = kOwned;
}

void ChatShopController::buyChat() {
    GameManager& gm = GameManager::Instance();
    if (gm.coinsCount < price) return showNotEnoughCoins(gameObject());
    if (!gm.playfabManager) return log::warn("shop: no back-end glue; the pack cannot be bought");
    // The answer may come after the item is gone, so the callback holds a weak token and tests it
    // before it touches a member.
    askBeforeBuying(gameObject(), price, [alive = std::weak_ptr<int>(alive_), this] {
        PlayFabManager* pm = GameManager::Instance().playfabManager;
        // The balance is checked again, as it may have changed while the question was open.
        if (!alive.lock() || !pm || GameManager::Instance().coinsCount < price) return;
        // Owned is shown before the answer arrives, which disables the button against a second
        // purchase.
        showOwned(true);
        pm->buyItem("Chats", index, price, [alive, this](bool stored) {
            if (!stored && alive.lock()) showOwned(false);
        });
    });
}

void AddChatBubbles::start() {
    if (!itemTemplate || !parent) return log::warn("shop: the chat-pack list has no template or container");
    // items_ has eight slots, so the name table must not be longer than that.
    for (int i = 0; i < static_cast<int>(StaticStrings::chatNames.size()); ++i) {
        engine::GameObject& item = gameObject().scene().instantiate(*itemTemplate);
        item.setName("ChatPack" + std::to_string(i));
        item.transform().setParent(&parent->transform(), false);
        item.setActive(true);
        item.transform().setLocalScale({1, 1, 1});
        // With 2 columns and cells of 880 by 190, pack 3 lands in column 1, row 1: x 880, y -190,
        // as y falls down the list.
        float x = static_cast<float>(i % columns) * cellSize.x, y = -static_cast<float>(i / columns) * cellSize.y;
        if (auto* rect = item.getComponent<engine::ui::RectTransform>())
            rect->setAnchoredPosition({rect->anchorMin.x > 0.5f ? -x : x, y});  // a mirrored list counts from the right
        auto* controller = item.getComponent<ChatShopController>();
        if (!controller) continue;
        controller->fillData(i);
        items_[i] = controller;
    }
}

}  // namespace pool::game
