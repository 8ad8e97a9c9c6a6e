/*
 * Runs one cue's item in the shop: its marks, price colour and button. Setup reads the fields
 * given to the item and the player's state, then the button buys the cue or, once it is owned,
 * puts it to use. The items share one pointer in the game manager to the label that reads "Using",
 * so choosing a cue can reset the label of the previous one. Each frame the balance is compared
 * with the last one seen to keep the price colour right.
 */
#include "game/shop/CueShopController.h"

#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "game/social/PlayFabManager.h"
#include "game/social/PlayerDataFormats.h"
#include "game/state/GameManager.h"
#include "game/shop/ShopDialogs.h"
#include "game/state/QuotedIndexList.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

namespace {

constexpr const char* kUse = "Use";
constexpr const char* kUsing = "Using";
constexpr const char* kUseArabic = "استعمال";
constexpr const char* kUsingArabic = "استخدام";
constexpr const char* kBuyArabic = "شراء";

// Lights marks from the front: a count of 3 lights the first three of five, and a count above the
// row's length stops at its end.
void light(std::vector<engine::ui::Image*>& marks, int count) {
    for (int i = 0; i < count && i < static_cast<int>(marks.size()); ++i)
        if (marks[i]) marks[i]->color = litMarkColor();
}

}  // namespace

engine::Color litMarkColor() { return engine::Color::fromBytes(60, 220, 90); }

engine::Color tooExpensiveColor() { return engine::Color::fromBytes(236, 120, 104); }

bool CueShopController::arabic() const { return isArabic(engine()); }

void CueShopController::setLabel(engine::ui::Text& label, const char* english, const char* arabicText) {
    if (arabic()) TextFixer::setArabicText(label, arabicText);
    else label.text = english;
}

void CueShopController::start() { setUp(); }

void CueShopController::setUp() {
    GameManager& gm = GameManager::Instance();
    if (priceText) priceText->text = coinLabelText(price);
    bool owned = gm.ownsCue(index);
    // The normal colour is saved before showPriceColour() can replace it; later the warning colour
    // would be taken for it.
    if (priceText) priceColour_ = priceText->color;
    shownCoins_ = gm.coinsCount;
    showPriceColour();
    light(forceIndicators, additionalPower);
    light(aimIndicators, additionalAim);
    light(timeIndicators, additionalTime);
    if (owned) {
        showOwned();
    } else if (arabic() && buttonText) {
        TextFixer::setArabicText(*buttonText, kBuyArabic);
    }
    // This comes after showOwned(), which writes "Use" and would overwrite "Using".
    if (gm.cueIndex == index && buttonText) {
        gm.usingCueText = buttonText;
        setLabel(*buttonText, kUsing, kUsingArabic);
    }
    if (arabic()) {
        if (forceCaption) TextFixer::setArabicText(*forceCaption, "قوة");
        if (aimCaption) TextFixer::setArabicText(*aimCaption, "دقة");
        if (timeCaption) TextFixer::setArabicText(*timeCaption, "وقت");
    }
}

void CueShopController::showOwned() {
    if (button) {
        // The sale picture is saved once, before the blue one covers it; a second call must not
        // save the blue one in its place.
        if (auto* face = button->getComponent<engine::ui::Image>(); face && !saleSprite.valid()) saleSprite = face->sprite;
        if (auto* face = button->getComponent<engine::ui::Image>(); face && blueSprite.valid()) face->sprite = blueSprite;
    }
    if (buttonText) setLabel(*buttonText, kUse, kUseArabic);
    own = true;
}

void CueShopController::buyCue() {
    GameManager& gm = GameManager::Instance();
    PlayFabManager* pm = gm.playfabManager;
    if (own) {
        if (pm) pm->setUsedCue(index, additionalPower, additionalAim, additionalTime);
        // The old label is reset before this one is set. If this cue is already in use both are
        // the same label, and the reverse order would leave it at "Use".
        if (gm.usingCueText) setLabel(*gm.usingCueText, kUse, kUseArabic);
        gm.usingCueText = buttonText;
        if (buttonText) setLabel(*buttonText, kUsing, kUsingArabic);
        return;
    }
    if (gm.coinsCount < price) return showNotEnoughCoins(gameObject());
    if (!pm) return log::warn("shop: no back-end glue; the cue cannot be bought");
    askBeforeBuying(gameObject(), price, [alive = std::weak_ptr<int>(alive_), this] {
        PlayFabManager* pm = GameManager::Instance().playfabManager;
        // The item may be gone or the balance lower by the time the player says yes.
        if (!alive.lock() || !pm || GameManager::Instance().coinsCount < price) return;
        // Marked as owned before the back-end answers, so another press puts the cue to use
        // instead of buying it twice; showForSale() undoes this if the store fails.
        showOwned();
        pm->buyItem("Cues", index, price, [alive, this](bool stored) {
            if (!stored && alive.lock()) showForSale();
        });
    });
}

void CueShopController::update() {
    // Any change of the balance (a purchase, a reward) may make the price payable or not.
    const auto coins = GameManager::Instance().coinsCount;
    if (coins == shownCoins_) return;
    shownCoins_ = coins;
    showPriceColour();
}

void CueShopController::showPriceColour() {
    if (!priceText) return;
    // An owned cue keeps the normal colour even when the balance is below its price, as it can be
    // right after the purchase.
    const bool payable = own || GameManager::Instance().ownsCue(index) || GameManager::Instance().coinsCount >= price;
    priceText->color = payable ? priceColour_ : tooExpensiveColor();
}

void CueShopController::showForSale() {
    own = false;
    if (button) {
        if (auto* face = button->getComponent<engine::ui::Image>()) face->sprite = saleSprite;
    }
    if (buttonText) setLabel(*buttonText, "Buy", kBuyArabic);
}

}  // namespace pool::game
