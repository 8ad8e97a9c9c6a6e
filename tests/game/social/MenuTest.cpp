// The main menu through real pointer presses, logged in as a guest against a real pool-server:
// the table buttons and their stakes with the coin check, offline play (two players or the
// computer) that moves no coin, the name change, and the log-out.

#include "LoginRig.h"
#include "game/net/MatchRoom.h"
#include "game/ads/AdMobObjectController.h"
#include "platform/engine/input/InputEvent.h"
#include "platform/engine/input/InputSystem.h"
#include "game/screens/SelectedTabluButtonClicked.h"
#include "game/social/PlayFabManager.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/storage/StorageSystem.h"

namespace pool::game {
namespace {

// Drives the main menu of a freshly logged-in guest, whose 500 coins are the balance the stake
// checks build on. The tests press buttons by name and then read the objects that show, the
// choices left in GameManager and, where coins or names matter, the server's record through
// userDataOf. Table tests call openTables first, because table() finds only cards that are
// showing. The two layout tests at the end compare screen rectangles for overlap.
class MenuTest : public LoginRig {
  protected:
    void SetUp() override {
        startGame();
        press("GuestLoginButton");
        ASSERT_TRUE(reachesMenu());
        playerId = playFab()->PlayFabId;
    }
    void openTables() {
        press("PlayOnlineButton");
        ASSERT_TRUE(shows("TablesCanvas"));
        EXPECT_FALSE(shows("MenuCanvas"));
    }
    // The tables screen must be open: a card that does not show is not found, and the result is
    // used without a check.
    SelectedTabluButtonClicked& table(int number) {
        return *object("Table" + std::to_string(number))->getComponent<SelectedTabluButtonClicked>();
    }
    std::string playerId;
};

TEST_F(MenuTest, EveryTableButtonShowsItsStakeAndPrize) {
    openTables();
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        engine::GameObject* card = object("Table" + std::to_string(n));
        ASSERT_TRUE(card);
        auto& button = table(n);
        EXPECT_EQ(button.tableNumber, n);
        EXPECT_GT(button.fee, 0);
        engine::Transform* label = card->transform().find("StakeText");
        ASSERT_TRUE(label);
        std::string stake = label->gameObject().getComponent<engine::ui::Text>()->text;
        EXPECT_NE(stake.find(shortCoinText(button.fee)), std::string::npos) << stake;
        // The prize is twice the fee, so a fee of 50 needs both the short form of 50 and that of
        // 100 in the label. 2LL makes the product 64-bit, so a large fee cannot overflow an int.
        EXPECT_NE(stake.find(shortCoinText(2LL * button.fee)), std::string::npos) << stake << ": the prize";
    }
    press("BackToMenuButton");
    EXPECT_TRUE(shows("MenuCanvas"));
    EXPECT_FALSE(shows("TablesCanvas"));
}

TEST_F(MenuTest, ATableThePlayerCannotPayForShowsTheDialogAndExactlyTheFeeIsEnough) {
    openTables();
    GameManager& gm = GameManager::Instance();
    // The tables picked below are chosen around a balance of exactly 500; with any other the
    // comparisons would prove nothing.
    ASSERT_EQ(gm.coinsCount, 500);
    int stakeAbove = 0, stakeEqual = 0;
    for (int n = 1; n <= 8; ++n) {
        // Tables count from 1, so 0 can stand for "not found". The first table dearer than 500 is
        // kept, along with one that costs exactly 500.
        if (table(n).fee > 500 && !stakeAbove) stakeAbove = n;
        if (table(n).fee == 500) stakeEqual = n;
    }
    ASSERT_TRUE(stakeAbove && stakeEqual);
    press("Table" + std::to_string(stakeAbove));
    EXPECT_TRUE(shows("NotEnoughCoinsDialog"));
    EXPECT_EQ(gm.tableNumber, 0) << "nothing else happens";
    press("NotEnoughCoinsOkButton");
    EXPECT_FALSE(shows("NotEnoughCoinsDialog"));

    // The boundary case: a fee of 500 against 500 coins leaves nothing over but is enough, so the
    // table and its stake are taken.
    press("Table" + std::to_string(stakeEqual));
    EXPECT_FALSE(shows("NotEnoughCoinsDialog"));
    EXPECT_EQ(gm.tableNumber, stakeEqual);
    EXPECT_EQ(gm.payoutCoins, 500);
}

TEST_F(MenuTest, OfflinePlayForTwoOrAgainstEachLevelOfTheComputerLoadsTheMatchAndMovesNoCoin) {
    struct Case {
        const char* button;
        int level;
    };
    // Level 0 stands for two people on one device; 1 to 3 are the strengths of the computer.
    for (const Case& c : {Case{"TwoPlayersButton", 0}, Case{"ComputerLevel1Button", 1}, Case{"ComputerLevel2Button", 2},
                          Case{"ComputerLevel3Button", 3}}) {
        SCOPED_TRACE(c.button);
        // The count is taken before each press, so the check asks for exactly one match scene per
        // press whatever the earlier cases loaded.
        int loads = gameSceneLoads;
        press(c.button);
        runFrames(1);
        EXPECT_EQ(gameSceneLoads, loads + 1);
        GameManager& gm = GameManager::Instance();
        EXPECT_TRUE(gm.offlineMode);
        EXPECT_TRUE(gm.roomOwner);
        EXPECT_EQ(gm.tableNumber, 0);
        EXPECT_EQ(gm.computerLevel, c.level);
        addCoins(-100);  // what a stake does: nothing offline
        EXPECT_EQ(gm.coinsCount, 500);
        // The next case has to begin at the menu without this match's state; otherwise an offline
        // flag left over from here could hide a button that fails to set it.
        engine().scenes().loadScene("Menu");
        gm.resetAllData();
        ASSERT_TRUE(reachesMenu());
    }
    // Read from the server after all four cases, so a coin movement that changed the account
    // without showing in GameManager would be caught too.
    EXPECT_EQ(userDataOf(playerId)["Coins"], "500");
}

TEST_F(MenuTest, TheNameChangeRefusesAnEmptyNameAndKeepsLatinAndArabicNames) {
    press("ChangeNameButton");
    ASSERT_TRUE(shows("ChangeNameDialog"));
    // Pressed before anything is typed, so the dialog has to refuse an empty name.
    press("ConfirmNameButton");
    EXPECT_TRUE(shows("TooShortText"));
    EXPECT_TRUE(shows("ChangeNameDialog")) << "the dialog stays open";

    struct Case {
        const char* name;
        bool latin;
    };
    // The Arabic name is written as UTF-8 bytes, so the string does not depend on the encoding of
    // the source file.
    for (const Case& c : {Case{"Champion7", true}, Case{"\xd8\xb3\xd8\xa7\xd9\x85\xd9\x8a", false}}) {
        SCOPED_TRACE(c.name);
        // On the first pass the dialog is still open from the refusal above; on the second it has
        // closed and must be opened again.
        if (!shows("ChangeNameDialog")) press("ChangeNameButton");
        type("InputNewName", c.name);
        press("ConfirmNameButton");
        EXPECT_FALSE(shows("ChangeNameDialog")) << "closed before the answers";
        // The dialog closes before the server has answered, so the new name is awaited before the
        // account and the preferences are read.
        ASSERT_TRUE(runUntil([&] { return GameManager::Instance().nameMy == c.name; }));
        EXPECT_EQ(userDataOf(playerId)["PlayerName"], c.name);
        EXPECT_EQ(preference("GuestPlayerName"), c.name);
        // A Latin name is drawn as typed. An Arabic one is reshaped for display, so its label
        // differs from the stored name and is only checked for being there; the stored name itself
        // stays unshaped.
        if (c.latin) EXPECT_EQ(textOf("PlayerName"), c.name);
        else EXPECT_FALSE(textOf("PlayerName").empty()) << "shaped by the right-to-left fixer";
    }
    // The guest keeps the new name across a restart.
    startGame();
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(GameManager::Instance().nameMy, "\xd8\xb3\xd8\xa7\xd9\x85\xd9\x8a");
    EXPECT_EQ(userDataOf(playerId)["PlayerName"], "\xd8\xb3\xd8\xa7\xd9\x85\xd9\x8a");
}

// Escape on the menu asks before the game quits: a second Escape or "No" keeps the game, "Yes" quits.
TEST_F(MenuTest, EscapeAsksBeforeTheGameQuits) {
    auto escape = [this] {
        // A queued key is handled in the next frame, so each escape runs one before the dialog is
        // looked at.
        engine().system<engine::InputSystem>()->queue(engine::InputEvent::keyDown(engine::Key::Escape));
        runFrames(1);
    };
    escape();
    EXPECT_TRUE(shows("ConfirmDialog"));
    EXPECT_EQ(textOf("ConfirmQuestion"), "Quit the game?");
    EXPECT_FALSE(engine().quitRequested());
    escape();
    EXPECT_FALSE(shows("ConfirmDialog"));
    EXPECT_FALSE(engine().quitRequested());
    escape();
    press("ConfirmNoButton");
    EXPECT_FALSE(shows("ConfirmDialog"));
    EXPECT_FALSE(engine().quitRequested());
    escape();
    // "Yes" comes last because the quit request stays set; the earlier checks need it still false.
    press("ConfirmYesButton");
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuTest, TheLogOutDeletesEveryPreferenceAndTheStoredPasswordAndShowsTheLoginScreen) {
    // A guest login needs neither this language choice nor the password stored below. They are
    // planted to show that the log-out clears everything and not just the login's own keys.
    storage().preferences().setString("Language", "Arabic");
    storage().credentials().storePassword("password", log::Secret("kept-until-log-out"));
    // The ad controller goes with the user: the next login scene makes a new one.
    AdMobObjectController* ads = GameManager::Instance().adsScript;
    ASSERT_NE(ads, nullptr);
    // The 7 marks the old controller, since a new one starts at 0. Comparing pointers would not
    // do, because a new object can be given the freed address.
    ads->showAttempts = 7;
    logOut();
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    runFrames(1);
    for (const char* key : {"LoggedType", "unique_identifier", "GuestPlayerName", "email_account", "Language"})
        EXPECT_FALSE(storage().preferences().hasKey(key)) << key;
    EXPECT_FALSE(storage().credentials().password("password"));
    EXPECT_TRUE(shows("LoginCanvas"));
    EXPECT_FALSE(shows("SplashCanvas"));
    EXPECT_EQ(GameManager::Instance().coinsCount, 0);
    EXPECT_FALSE(GameManager::Instance().avatarMy);
    ASSERT_NE(GameManager::Instance().adsScript, nullptr);
    EXPECT_EQ(GameManager::Instance().adsScript->showAttempts, 0) << "the old ad controller outlived the log-out";

    startGame();  // the next start does not log in again
    // A few frames give an automatic login time to begin; the login screen must still be showing
    // after them.
    runFrames(5);
    EXPECT_TRUE(shows("LoginCanvas"));
}

// The comparisons are strict, so rectangles that only touch do not overlap: with one spanning x 0
// to 10 and the other 10 to 20, 10 < 10 is false.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Seen in a window: the title hid behind the first row of cards.
TEST_F(MenuTest, TheTableSelectionTitleAndBackControlKeepClearOfTheCards) {
    openTables();
    // A lambda that returns a value cannot use ASSERT, so a missing object records a failure and
    // gives an empty rectangle in place of a null dereference.
    auto rect = [&](const std::string& name) {
        engine::GameObject* o = object(name);
        EXPECT_TRUE(o) << name;
        return o ? engine::ui::screenRectOf(*o, engine::screenOf(engine())) : engine::Rect{};
    };
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const engine::Rect card = rect("Table" + std::to_string(n));
        EXPECT_FALSE(overlap(card, rect("TablesTitle")));
        EXPECT_FALSE(overlap(card, rect("BackToMenuButton")));
    }
}

// Seen in a window: the pot rose over the cancel control. Whatever shows at one time on the
// match-making screen keeps clear of the rest, while searching and once the stakes are in the pot.
TEST_F(MenuTest, TheMatchMakingScreenKeepsItsStakesPotNoticesAndCancelControlApart) {
    openTables();
    press("Table1");
    ASSERT_TRUE(shows("MatchPlayersCanvas"));
    engine::Scene& scene = engine().scenes().activeScene();
    auto rect = [&](const char* name) {
        // Some of these objects are hidden at this stage, so the lookup includes inactive ones;
        // their place on the screen can be measured all the same.
        engine::GameObject* o = scene.findIncludingInactive(name);
        EXPECT_TRUE(o) << name;
        return o ? engine::ui::screenRectOf(*o, engine::screenOf(engine())) : engine::Rect{};
    };
    auto expectApart = [&](const char* a, const char* b) {
        EXPECT_FALSE(overlap(rect(a), rect(b))) << a << " and " << b;
    };
    // First the state while searching: the player frames, the stakes and the long-wait notice must
    // each leave the cancel button free.
    for (const char* shown : {"LeftCoins", "RightCoins", "LongTimeMessage", "AvatarFrameMy", "AvatarFrameOpponent"})
        expectApart(shown, "CancelGameButton");
    expectApart("LongTimeMessage", "LeftCoins");
    expectApart("LongTimeMessage", "RightCoins");
    // Screen y grows upward from 0 at the bottom edge, so a top edge at or below 0 means that no
    // part of the pot is visible yet.
    EXPECT_LE(rect("CenterCoins").yMax(), 0) << "the pot waits below the screen";

    // The coin animations are started by hand, so the second layout is reached without a real
    // opponent joining.
    for (auto [name, state] : {std::pair{"LeftCoins", "OppontentCoins"}, {"RightCoins", "MyCoinsA"}, {"CenterCoins", "CoinsCenter"}})
        scene.findIncludingInactive(name)->getComponent<engine::Animator>()->play(state);
    // The stakes and the pot are measured again only after 90 frames, when the movements have had
    // time to reach their end positions.
    runFrames(90);
    for (const char* shown : {"LeftCoins", "RightCoins", "CenterCoins", "CantPlayNowOppo"})
        expectApart(shown, "CancelGameButton");
    expectApart("CenterCoins", "LeftCoins");
    expectApart("CenterCoins", "RightCoins");
    expectApart("CenterCoins", "CantPlayNowOppo");
}

}  // namespace
}  // namespace pool::game
