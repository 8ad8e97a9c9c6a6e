// The cue shop and the chat-pack shop in the real menu, against a real back-end: buying with
// enough and with too few coins, owning for good, the cue in use stored and reaching the match,
// a pack's phrases in the winner screen's phrase menu, and a failed write.

#include "ShopsAdsFixture.h"

#include "game/screens/ShotClock.h"
#include "game/shop/ChatShopController.h"
#include "game/shop/CueShopController.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {
namespace {

class ShopTest : public ShopsAdsFixture {
  protected:
    void openShop(int coins) {
        signIn(coins);
        loadMenu();
        tap("MenuRoot/MenuCanvas/MenuEntries/ShopButton");
        ASSERT_TRUE(find("MenuRoot/ShopCanvas")->activeInHierarchy());
    }
    std::string cueLabel(int index) { return textAt("CueShop/Cue" + std::to_string(index) + "/BuyButton/Text"); }
    void pressCue(int index) { tap("CueShop/Cue" + std::to_string(index) + "/BuyButton"); }
    /// Presses a cue to buy and says yes to the shop's question.
    void buyCue(int index) {
        pressCue(index);
        ASSERT_TRUE(confirmShown());
        tap("ShopConfirmDialog/ShopConfirmDialogPanel/ShopConfirmBuyButton");
        EXPECT_FALSE(confirmShown());
    }
    bool confirmShown() { return find("MenuRoot/ShopCanvas/ShopConfirmDialog")->activeInHierarchy(); }
    bool notEnoughCoinsShown() { return find("MenuRoot/ShopCanvas/ShopNotEnoughCoinsDialog")->activeInHierarchy(); }
    ChatShopController* pack(int index) {
        auto* list = find("ChatPacksList")->getComponent<AddChatBubbles>();
        return list->items()[index];
    }
};

TEST_F(ShopTest, ACuePricedAtTheBalanceIsBoughtForGoodAndPutToUseByASecondPress) {
    openShop(500);
    EXPECT_EQ(cueLabel(0), "Using");
    EXPECT_EQ(cueLabel(3), "Buy");
    EXPECT_EQ(textAt("CueShop/Cue3/PriceText"), "500");
    EXPECT_EQ(textAt("CueShop/Cue1/PriceText"), "25");

    // The shop asks first; "Cancel" leaves everything as it was.
    pressCue(3);
    ASSERT_TRUE(confirmShown());
    EXPECT_EQ(textAt("ShopConfirmText"), "Buy it for 500 coins?");
    tap("ShopConfirmDialog/ShopConfirmDialogPanel/ShopConfirmCancelButton");
    EXPECT_FALSE(confirmShown());
    EXPECT_EQ(cueLabel(3), "Buy");
    EXPECT_EQ(GameManager::Instance().coinsCount, 500);

    const engine::Color payable = find("CueShop/Cue1/PriceText")->getComponent<engine::ui::Text>()->color;
    buyCue(3);
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(cueLabel(3), "Use");  // bought, not yet in use
    ASSERT_TRUE(runUntil([&] { return gm.coinsCount == 0; }));  // the balance the server answers
    EXPECT_EQ(gm.ownedCues, "'0';'3'");
    EXPECT_EQ(gm.cueIndex, 0);
    ASSERT_TRUE(runUntil([&] { return storedData()["Cues"] == "'0';'3'"; }));
    EXPECT_EQ(storedData()["Coins"], "0");
    EXPECT_EQ(textAt("ShopCoinsPanel/CoinsTextShop"), "0");
    // The balance left pays for no other cue now: their prices say so at once; the bought one's does not.
    runFrames(1);
    EXPECT_EQ(find("CueShop/Cue1/PriceText")->getComponent<engine::ui::Text>()->color, tooExpensiveColor());
    EXPECT_EQ(find("CueShop/Cue3/PriceText")->getComponent<engine::ui::Text>()->color, payable);

    pressCue(3);  // owned: put to use without a question
    EXPECT_FALSE(confirmShown());
    EXPECT_EQ(cueLabel(3), "Using");
    EXPECT_EQ(cueLabel(0), "Use");
    EXPECT_EQ(gm.cueIndex, 3);
    EXPECT_EQ(gm.cuePower, 2);
    EXPECT_EQ(gm.cueAim, 1);
    EXPECT_EQ(gm.cueTime, 3);
    ASSERT_TRUE(runUntil([&] { return storedData()["UsedCue"] == "'3';'2';'1';'3'"; }));
    // The match gives the player the cue's extra seconds on his clock.
    EXPECT_EQ(shotClockLength(1, false, gm.playerTime, gm.cueTime, gm.opponentCueTime), 63.0f);

    // Owned for good: the shop built anew shows it, and a press puts cue 0 back to use.
    loadMenu();
    tap("MenuRoot/MenuCanvas/MenuEntries/ShopButton");
    EXPECT_EQ(cueLabel(3), "Using");
    pressCue(0);
    EXPECT_EQ(cueLabel(0), "Using");
    EXPECT_EQ(cueLabel(3), "Use");
    EXPECT_EQ(gm.coinsCount, 0);
}

TEST_F(ShopTest, TooFewCoinsShowTheShopsOwnDialogOverItAndChangeNothing) {
    openShop(499);
    pressCue(3);
    GameManager& gm = GameManager::Instance();
    EXPECT_TRUE(notEnoughCoinsShown());
    EXPECT_FALSE(confirmShown());
    EXPECT_FALSE(gm.dialog->activeInHierarchy()) << "the menu's dialog lies behind the shop";
    EXPECT_EQ(textAt("ShopNotEnoughCoinsText"), "You need more coins to buy this.");
    tap("ShopNotEnoughCoinsDialog/ShopNotEnoughCoinsDialogPanel/ShopNotEnoughCoinsOkButton");
    EXPECT_FALSE(notEnoughCoinsShown());
    EXPECT_EQ(gm.coinsCount, 499);
    EXPECT_EQ(gm.ownedCues, "'0'");
    EXPECT_EQ(cueLabel(3), "Buy");
    runFrames(30);
    EXPECT_EQ(storedData().count("Cues"), 0u);
}

TEST_F(ShopTest, AWorkingCopyRicherThanTheServerBuysNothingAndShowsTheServersBalance) {
    openShop(300);
    GameManager& gm = GameManager::Instance();
    gm.coinsCount = 1'000'000;  // what a client that forges its balance would show
    buyCue(11);                 // 250 000 on the server's price list
    ASSERT_TRUE(runUntil([&] { return gm.coinsCount == 300; }));
    ASSERT_TRUE(runUntil([&] { return cueLabel(11) == "Buy"; }));
    EXPECT_EQ(gm.ownedCues, "'0'");
    EXPECT_EQ(storedData()["Coins"], "300");
    EXPECT_EQ(storedData().count("Cues"), 0u);
}

TEST_F(ShopTest, AFailedWriteLosesNoCoinsAndOwnsNothing) {
    openShop(600);
    playfab->backend().logout();  // every later write is refused
    buyCue(3);
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(runUntil([&] { return cueLabel(3) == "Buy"; }));  // for sale again once the refusal came
    EXPECT_EQ(gm.coinsCount, 600);
    EXPECT_EQ(gm.ownedCues, "'0'");

    tap("MenuRoot/ShopCanvas/ChatPacksTabButton");
    tap("ChatPack0/BuyButton");
    tap("ShopConfirmDialog/ShopConfirmDialogPanel/ShopConfirmBuyButton");
    ASSERT_TRUE(runUntil([&] { return pack(0)->button->interactable; }));
    EXPECT_EQ(gm.coinsCount, 600);
    EXPECT_EQ(gm.ownedChats, "");
}

TEST_F(ShopTest, ChatPacksShowTheirPhrasesAndABoughtPackIsOwned) {
    openShop(100);
    tap("MenuRoot/ShopCanvas/ChatPacksTabButton");
    auto* rematch = pack(0);
    ASSERT_NE(rematch, nullptr);
    EXPECT_EQ(rematch->chatName->text, "Rematch");
    EXPECT_EQ(rematch->priceText->text, "100");
    EXPECT_EQ(pack(7)->priceText->text, "100 000");
    int shownBubbles = 0;
    for (auto* bubble : rematch->bubbles) shownBubbles += bubble->activeSelf();
    EXPECT_EQ(shownBubbles, 4);
    for (int i = 1; i < 8; ++i) {
        int shown = 0;
        for (auto* bubble : pack(i)->bubbles) shown += bubble->activeSelf();
        EXPECT_EQ(shown, 6) << "pack " << i;
    }
    EXPECT_EQ(textAt("ChatPack2/Bubble0"), ":)");

    tap("ChatPack1/BuyButton");  // 500: too expensive
    EXPECT_TRUE(notEnoughCoinsShown());
    EXPECT_TRUE(pack(1)->button->interactable);
    tap("ShopNotEnoughCoinsDialog/ShopNotEnoughCoinsDialogPanel/ShopNotEnoughCoinsOkButton");

    tapObject(rematch->button->gameObject());
    EXPECT_EQ(textAt("ShopConfirmText"), "Buy it for 100 coins?");
    tap("ShopConfirmDialog/ShopConfirmDialogPanel/ShopConfirmBuyButton");
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(runUntil([&] { return gm.coinsCount == 0; }));
    EXPECT_EQ(gm.ownedChats, ";'0'");
    EXPECT_FALSE(rematch->button->interactable);
    EXPECT_EQ(rematch->buttonText->text, "Owned");
    ASSERT_TRUE(runUntil([&] { return storedData()["Chats"] == ";'0'"; }));
    EXPECT_TRUE(gm.ownsChatPack(0));
    EXPECT_FALSE(gm.ownsChatPack(1));
}

}  // namespace
}  // namespace pool::game
