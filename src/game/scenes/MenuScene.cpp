/*
 * Builds the main menu in code: top bar, play buttons, table choice and dialogs, all under one
 * root canvas. MenuBuilder puts InitMenuScript and ConfirmDialog on that root first, since the
 * build methods fill in their widget pointers and tie the buttons to their methods. Screens from
 * other files then join through a MenuBuild record, and the confirm question is added after them.
 * Mirroring for Arabic comes once all of this exists, and last PlayFabManager is linked to the
 * name and picture until the scene unloads.
 */
#include "game/i18n/Language.h"
#include "game/i18n/GameLocalization.h"
#include "game/scenes/MenuScene.h"
#include "protocol/backend/EconomyProtocol.h"

#include "game/scenes/MenuSceneFriends.h"
#include "game/scenes/MenuSceneMatchMaking.h"
#include "game/scenes/MenuSceneShopsAds.h"

#include "game/assets/AvatarPictures.h"
#include "game/screens/InitMenuScript.h"
#include "game/screens/MenuPictures.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/QuitOnEscapeOrBack.h"
#include "game/screens/ScreenPictures.h"
#include "game/screens/SelectedTabluButtonClicked.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

// Scene values: canvas units on the 1920x1080 reference.
constexpr int kBackgroundOrder = 0;
// Above the felt canvas at 0; the whole menu, dialogs included, shares this one order, so within
// it the order of building decides what lies on top.
constexpr int kMenuOrder = 10;
constexpr float kTopBarHeight = 130;
constexpr Vector3 kAvatarSize{104, 104};
constexpr Vector3 kEntrySize{300, 84};
// Step from one entry's top to the next: 84 of height and 16 of space.
constexpr float kEntryStep = 100;
constexpr Vector3 kTableCardSize{400, 330};
constexpr Vector3 kTableThumbSize{340, 190};
const Color kTitleColor = Color::fromBytes(255, 236, 170);
const Color kCoinsColor = Color::fromBytes(255, 220, 110);
const Color kMutedText = Color::fromBytes(200, 226, 212);

/// The tables on offer: their number (the room property) and stake, the room service's own.
constexpr auto kTables = protocol::economy::kTables;
// Four cards of 400 with 40 between them take 1720 units, which fits the 1920 reference width; a
// fifth column would not.
constexpr int kTableColumns = 4;
constexpr float kTableCardsY = -60;  // the cards' middle: under the title, above the back control

// Offsets run from the parent's middle to the element's middle, with y growing upwards.
ui::RectDef at(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

/// What a click calls on the menu controller of this scene.
std::function<void()> onMenu(InitMenuScript& menu, void (InitMenuScript::*handler)()) {
    // Capturing the menu by reference works because the controller sits on the same scene's root
    // as the buttons that call it. The reference is to the component, not to the builder, which is
    // gone by the time of a click.
    return [&menu, handler] { (menu.*handler)(); };
}

/// Screens of other parts of the game that add themselves to the menu: one line each, calling
/// `void buildTheirScreen(MenuBuild&)` from their own file.
void addMenuScreens(MenuBuild& menu) {
    // The calls run in this order, and it shows: entries added through addMenuEntry are stacked
    // from the top down as they come.
    buildMatchMakingScreen(menu);
    buildFriendsScreen(menu);
    buildInvitationDialog(menu);
    buildShopsAdsScreens(menu);
}

/// A guest's account lives only on this device: logging out loses it, so the question says so.
void askToLogOut(InitMenuScript& menu, ConfirmDialog& confirm) {
    // Without a manager the player does not count as a guest and gets the plain question.
    PlayFabManager* pm = GameManager::Instance().playfabManager;
    const bool guest = pm && pm->loginKind == LoginKind::Guest;
    // Handed to the dialog as the action to run, so asking the question does not log anyone out by
    // itself.
    auto logOut = [&menu] { menu.switchUser(); };
    if (guest)
        return confirm.ask("You play as a guest: logging out loses this account and its coins for good. Log out?",
                           "أنت تلعب كضيف: تسجيل الخروج يفقدك هذا الحساب وعملاته نهائيا. هل تريد تسجيل الخروج؟",
                           logOut);
    // Reached by players who are not guests; the guest branch has already returned. Each question
    // is given in English and Arabic, and the dialog gets both.
    confirm.ask("Log out?", "هل تريد تسجيل الخروج؟", logOut);
}

// A temporary that exists only during the build. Its lambdas copy menu_ or confirm_ into the
// capture, because a captured `this` would dangle at the first click.
class MenuBuilder {
  public:
    explicit MenuBuilder(Scene& scene) : scene_(scene), ui_(scene) {}

    void build() {
        GameObject& background = ui_.canvas("MenuBackground", kBackgroundOrder);
        ui_.picture(ui_.fill("Felt", background.transform()), ui_.background());
        GameObject& root = ui_.canvas("MenuRoot", kMenuOrder);
        // Both components must exist before the build methods run: those dereference menu_ and
        // store widgets in it, and the log-out button copies confirm_.
        menu_ = &root.addComponent<InitMenuScript>();
        confirm_ = &root.addComponent<ConfirmDialog>();
        buildTopBar(root.transform());
        auto& title = ui_.label("GameTitle", root.transform(), {{0.5f, 1}, {0.5f, 1}, {0, -150}, {900, 150}}, "POOL",
                                130, kTitleColor, true);
        // The title is a child of the root and not of the menu canvas, so hiding that canvas
        // leaves it visible; the controller therefore gets it separately.
        menu_->gameTitle = &title.gameObject();
        GameObject& menuScreen = ui_.fill("MenuCanvas", root.transform());
        menu_->menuCanvas = &menuScreen;
        // Hangs from a point 200 above the middle of the right edge, 40 units inwards, and reaches
        // 600 down. Entries are 100 apart and 84 high, so six fit: the sixth ends at 584.
        GameObject& entries = ui_.element("MenuEntries", menuScreen.transform(),
                                          {{1, 0.5f}, {1, 1}, {-40, 200}, {kEntrySize.x, 600}})
                                  .gameObject();
        buildPlayArea(menuScreen.transform());
        buildBottomBar(menuScreen.transform());
        buildTables(root.transform());
        buildNameDialog(root.transform());
        buildCoinsDialog(root.transform());
        // The confirm dialog has no panel yet at this point. The pointer is enough, as the panel
        // is set further down, before the build ends.
        scene_.createObject("QuitOnEscapeOrBack").addComponent<QuitOnEscapeOrBack>().confirm = confirm_;

        // Passes on references to the builder's own members, so it serves only during the build
        // and must not be kept by a screen.
        MenuBuild build{scene_, ui_, *menu_, root.transform(), menuScreen.transform(), entries.transform()};
        addMenuScreens(build);
        // After the added screens, so that the question lies over them, and before the mirroring,
        // so that its two buttons are mirrored as well.
        buildConfirmDialog(root.transform());
        // Right-to-left readers get the menu's rows and panels mirrored; the waiting room's players
        // keep their sides (its own component moves them), and the table is never mirrored.
        if (isArabic(scene_.engine())) mirrorForRightToLeft(root, {"MatchPlayersCanvas"});
        // Comes last, when the menu's canvas, name and picture pointers have all been set.
        linkLongLived(root);
    }

  private:
    void buildTopBar(Transform& root) {
        auto& bar = ui_.element("TopBar", root, {{0.5f, 1}, {0.5f, 1}, {0, 0}, {0, kTopBarHeight}});
        // The anchors stretch from the left edge to the right, which is why the width above is 0:
        // the bar follows the width of the canvas and adds nothing to it.
        bar.setAnchors({0, 1}, {1, 1});
        ui_.tint(bar.gameObject(), Color::fromBytes(6, 16, 12, 200));
        Transform& b = bar.transform();
        auto& avatar = ui_.element("PlayerAvatar", b, {{0, 0.5f}, {0, 0.5f}, {30, 0}, kAvatarSize});
        // Avatar 0 is shown at first; PlayFabManager gets this image in linkLongLived and can put
        // the player's own picture in it.
        menu_->playerAvatar =
            &ui_.picture(avatar.gameObject(), Texture::fromImage(screens::roundPicture(assets::avatarPicture(0))));
        // Runs from x = 160 to 720, just short of the edit button at 730. Wrapping is turned off
        // below so that a long name stays on one line.
        auto& name = ui_.label("PlayerName", b, {{0, 0.5f}, {0, 0.5f}, {160, 0}, {560, 80}}, "", 44, Color::white(), true);
        name.alignment = ui::Text::Alignment::MiddleLeft;
        name.wrap = false;
        menu_->playerName = &name;
        // A picture with no label, so the button component is added by hand and not through
        // ui_.button.
        auto& edit = ui_.element("ChangeNameButton", b, {{0, 0.5f}, {0, 0.5f}, {730, 0}, {72, 72}});
        ui_.picture(edit.gameObject(), Texture::fromImage(screens::pencilPicture(96)));
        edit.gameObject().addComponent<ui::Button>().onClick.addListener(onMenu(*menu_, &InitMenuScript::showChangeDialog));

        auto& coins = ui_.element("CoinsPanel", b, {{1, 0.5f}, {1, 0.5f}, {-30, 0}, {420, 90}});
        ui_.panel(coins.gameObject(), Color::fromBytes(40, 30, 10, 230), Color::fromBytes(20, 14, 4, 230), 45);
        auto& coin = ui_.element("CoinIcon", coins.transform(), {{0, 0.5f}, {0, 0.5f}, {12, 0}, {70, 70}});
        ui_.picture(coin.gameObject(), Texture::fromImage(screens::coinPicture(96)));
        // Starts at 100, after the icon that ends at 82 (12 + 70), and shows "0" until the
        // controller sets the balance.
        auto& coinsText = ui_.label("CoinsText", coins.transform(), {{0, 0.5f}, {0, 0.5f}, {100, 0}, {300, 80}}, "0",
                                    46, kCoinsColor, true);
        coinsText.alignment = ui::Text::Alignment::MiddleLeft;
        coinsText.wrap = false;
        menu_->coinsText = &coinsText;
    }

    void buildPlayArea(Transform& screen) {
        ui_.button("PlayOnlineButton", screen, at({0, 110}, {680, 150}), "Play online", ButtonStyle::Primary,
                   [menu = menu_] { menu->showSelectTableScene(false); });
        // The panel reaches from -25 down to -315, so 60 units stay free under the online button,
        // which ends at 35.
        auto& offline = ui_.element("OfflinePanel", screen, at({0, -170}, {1000, 290}));
        ui_.panel(offline.gameObject(), Color::fromBytes(16, 34, 28, 225), Color::fromBytes(6, 16, 12, 225), 36);
        Transform& o = offline.transform();
        ui_.label("OfflineTitle", o, at({0, 100}, {900, 60}), "Play offline on this device", 38, kMutedText, true);
        ui_.button("TwoPlayersButton", o, at({-250, 10}, {420, 96}), "Two players", ButtonStyle::Gold,
                   onMenu(*menu_, &InitMenuScript::playOffline));
        ui_.label("ComputerTitle", o, at({250, 10}, {420, 60}), "Against the computer", 32, kMutedText);
        const char* levels[] = {"Easy", "Medium", "Hard"};
        // Levels run from 1 to 3, while names and positions count from 0: level 1 is "Easy" at x =
        // -330, level 3 "Hard" at x = 330. Each lambda copies its level, since the loop variable
        // does not last until the click.
        for (int level = 1; level <= 3; ++level) {
            ui_.button("ComputerLevel" + std::to_string(level) + "Button", o, at({-330.0f + 330 * (level - 1), -95}, {290, 86}),
                       levels[level - 1], ButtonStyle::Secondary, [menu = menu_, level] { menu->playComputer(level); });
        }
    }

    void buildBottomBar(Transform& screen) {
        // Goes through askToLogOut and not straight to switchUser, so that a press by mistake can
        // be taken back.
        ui_.button("LogOutButton", screen, {{0, 0}, {0, 0}, {30, 30}, {260, 84}}, "Log out", ButtonStyle::Danger,
                   [menu = menu_, confirm = confirm_] { askToLogOut(*menu, *confirm); });
        auto& language = ui_.button("ChangeLanguageButton", screen, {{0.5f, 0}, {0.5f, 0}, {0, 30}, {300, 84}},
                                    "English", ButtonStyle::Quiet, onMenu(*menu_, &InitMenuScript::changeLanguage));
        // Renames the label that ui_.button made as the child "Text". The lookup two lines below
        // uses the new name, so the rename has to come first; neither lookup is checked for null.
        language.gameObject().transform().find("Text")->gameObject().setName("LanguageText");
        menu_->ChangeLanguageButton = &language.gameObject();
        menu_->LanguageText = language.gameObject().transform().find("LanguageText")->gameObject().getComponent<ui::Text>();
        // Replaces the "English" given to the button above with the language in use now.
        menu_->LanguageText->text = currentLanguage(scene_.engine());
        auto& video = ui_.button("VideoRewardButton", screen, {{1, 0}, {1, 0}, {-30, 30}, {360, 84}}, "Watch a video",
                                 ButtonStyle::Gold, onMenu(*menu_, &InitMenuScript::ShowRewardedAd));
        // The reward stands on the button's top right corner, inside the window on any screen.
        auto& reward = ui_.label("VideoRewardText", video.transform(), {{1, 1}, {1, 0}, {0, 2}, {110, 50}},
                                 "", 30, Color::white(), true);
        menu_->videoRewardText = &reward;
    }

    void buildTables(Transform& root) {
        GameObject& tables = ui_.fill("TablesCanvas", root);
        menu_->tablesCanvas = &tables;
        Transform& t = tables.transform();
        ui_.tint(tables, Color::fromBytes(4, 14, 10, 150));
        ui_.label("TablesTitle", t, {{0.5f, 1}, {0.5f, 1}, {0, -150}, {1000, 90}}, "Choose a table", 64, kTitleColor, true);
        // Division rounded up, so a row that is only partly filled still counts: 4 tables make (4
        // + 3) / 4 = 1 row, 5 make 2.
        const int rows = (static_cast<int>(std::size(kTables)) + kTableColumns - 1) / kTableColumns;
        for (std::size_t i = 0; i < std::size(kTables); ++i) {
            int column = static_cast<int>(i) % kTableColumns, row = static_cast<int>(i) / kTableColumns;
            // Centres the columns around 0 at a step of 440: x = -660, -220, 220 and 660. A last
            // row that is not full starts at the left and is not centred.
            float x = (column - (kTableColumns - 1) / 2.0f) * (kTableCardSize.x + 40);
            // Centres the rows around kTableCardsY at a step of 360, the first on top. With two
            // rows they stand at 120 and -240; a single row stands at -60.
            float y = kTableCardsY - (row - (rows - 1) / 2.0f) * (kTableCardSize.y + 30);
            tableCard(t, kTables[i], {x, y});
        }
        ui_.button("BackToMenuButton", t, {{0, 0}, {0, 0}, {30, 30}, {260, 84}}, "Back", ButtonStyle::Quiet,
                   onMenu(*menu_, &InitMenuScript::backToMenuFromTableSelect));
        // Hidden until a table is to be chosen; it lies over the menu canvas, which was built
        // before it.
        tables.setActive(false);
    }

    void tableCard(Transform& parent, const protocol::economy::TableStake& offer, Vector3 position) {
        const std::string n = std::to_string(offer.tableNumber);
        auto& card = ui_.element("Table" + n, parent, at(position, kTableCardSize));
        ui_.panel(card.gameObject(), Color::fromBytes(36, 50, 70, 240), Color::fromBytes(16, 22, 34, 240), 28);
        // The whole card is the button. No listener is added here; the component below, on the
        // same object, carries the table's number and stake.
        card.gameObject().addComponent<ui::Button>();
        auto& table = card.gameObject().addComponent<SelectedTabluButtonClicked>();
        table.tableNumber = offer.tableNumber;
        table.fee = offer.stake;
        Transform& c = card.transform();
        auto& thumb = ui_.element("TablePicture", c, {{0.5f, 1}, {0.5f, 1}, {0, -20}, kTableThumbSize});
        // The picture is made at exactly the size it is shown, 340 by 190. It takes no pointer
        // events, so a press on it reaches the card underneath.
        ui_.picture(thumb.gameObject(), Texture::fromImage(screens::tableThumbnail(offer.tableNumber, 340, 190)))
            .raycastTarget = false;
        // Measured from the card's bottom edge: the stake fills 16 to 60, the name 62 to 112, and
        // the picture starts at 120 (330 - 20 - 190).
        ui_.label("TableName", c, {{0.5f, 0}, {0.5f, 0}, {0, 62}, {380, 50}}, "Table " + n, 36, Color::white(), true);
        ui_.label("StakeText", c, {{0.5f, 0}, {0.5f, 0}, {0, 16}, {380, 44}},
                  tableStakeText(scene_.engine(), offer.stake), 28, kCoinsColor);
    }

    void buildNameDialog(Transform& root) {
        Transform& p = ui_.dialog("ChangeNameDialog", root, {900, 520}, "ChangeNameTitle", "Change your name");
        // ui_.dialog returns the inner panel; its parent is the whole dialog, which the controller
        // shows and hides.
        menu_->changeDialog = &p.parent()->gameObject();
        menu_->inputNewName = &ui_.inputField("InputNewName", p, at({0, 70}, {720, 92}), "New name");
        // Caps what can be typed at 24 characters. Names that are too short are not stopped by the
        // field; for them there is the hidden message below.
        menu_->inputNewName->characterLimit = 24;
        auto& tooShort = ui_.label("TooShortText", p, at({0, -20}, {720, 56}), "The name is too short", 32,
                                   Color::fromBytes(255, 120, 110));
        tooShort.gameObject().setActive(false);
        menu_->tooShortText = &tooShort.gameObject();
        ui_.button("ConfirmNameButton", p, at({-180, -140}, {320, 96}), "Change", ButtonStyle::Primary,
                   onMenu(*menu_, &InitMenuScript::changeUserName));
        ui_.button("CancelNameButton", p, at({180, -140}, {320, 96}), "Cancel", ButtonStyle::Quiet,
                   onMenu(*menu_, &InitMenuScript::closeChangeDialog));
    }

    /// The yes-or-no question of the menu, over everything else (built after the other screens).
    void buildConfirmDialog(Transform& root) {
        Transform& p = ui_.dialog("ConfirmDialog", root, {1000, 500}, "ConfirmTitle", "Are you sure?");
        confirm_->panel = &p.parent()->gameObject();
        // The question is empty here, since one dialog serves several questions and gets its text
        // with each ask.
        confirm_->question = &ui_.label("ConfirmQuestion", p, at({0, 30}, {900, 180}), "", 36, Color::white());
        confirm_->question->wrap = true;
        // The answer goes to the component, which knows the action that was asked about; the
        // buttons themselves know nothing of it.
        ui_.button("ConfirmYesButton", p, at({-200, -150}, {320, 96}), "Yes", ButtonStyle::Danger,
                   [c = confirm_] { c->answerYes(); });
        ui_.button("ConfirmNoButton", p, at({200, -150}, {320, 96}), "No", ButtonStyle::Quiet,
                   [c = confirm_] { c->answerNo(); });
    }

    void buildCoinsDialog(Transform& root) {
        Transform& p = ui_.dialog("NotEnoughCoinsDialog", root, {900, 460}, "NotEnoughCoinsTitle", "Not enough coins");
        menu_->dialog = &p.parent()->gameObject();
        ui_.label("NotEnoughCoinsText", p, at({0, 20}, {800, 120}), "You need more coins to play at this table.", 36,
                  Color::white())
            .wrap = true;
        ui_.button("NotEnoughCoinsOkButton", p, at({0, -130}, {300, 96}), "OK", ButtonStyle::Primary,
                   onMenu(*menu_, &InitMenuScript::closeDialog));
    }

    /// The long-lived components show the menu's name and picture (showMenu) while it lives.
    void linkLongLived(GameObject& root) {
        // The menu also builds without a manager; the name and picture then keep what the top bar
        // gave them.
        if (PlayFabManager* pm = GameManager::Instance().playfabManager) {
            pm->menuCanvas = menu_->menuCanvas;
            pm->playerName = menu_->playerName;
            pm->playerAvatar = menu_->playerAvatar;
        }
        // The manager can outlive the menu, so its pointers to the menu's widgets are dropped at
        // unload. It is looked up again then and not captured, because it may have been replaced
        // or removed meanwhile.
        root.addComponent<UnloadHook>([] {
            if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->clearScreenLinks();
        });
    }

    Scene& scene_;
    FrontDoorUi ui_;
    InitMenuScript* menu_ = nullptr;
    ConfirmDialog* confirm_ = nullptr;
};

}  // namespace

GameObject& MenuBuild::addMenuEntry(const std::string& name, const std::string& label, std::function<void()> onClick) {
    // The counter lives in the MenuBuild record and goes up with each call: the first entry lies
    // at 0, the second at -100, the third at -200. Each hangs by its top middle from the top of
    // the entries column.
    ui::RectDef def{{0.5f, 1}, {0.5f, 1}, {0, -kEntryStep * entryCount++}, kEntrySize};
    // Returns the button's object, so the calling screen can hide it or add to it.
    return ui.button(name, entries, def, label, ButtonStyle::Quiet, std::move(onClick)).gameObject();
}

void buildMenuScene(Scene& scene) { MenuBuilder(scene).build(); }

void registerMenuScene(SceneManager& scenes) {
    // Captures nothing, so each load builds a fresh menu from the state the game is in then.
    scenes.registerScene(std::string(kMenuScene), [](Scene& scene) { buildMenuScene(scene); });
}

}  // namespace pool::game
