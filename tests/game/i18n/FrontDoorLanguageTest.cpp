// The language on the front door and the winner screen: the menu's language button switches a
// shown menu and reloads it in the other language, the login screen's captions in Arabic, an
// Arabic name in the menu, the winner screen's phrases.

#include "I18nFixture.h"
#include "game/scenes/LoginScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/WinnerScene.h"
#include "game/social/FacebookFriendsMenu.h"
#include "game/social/PhotonChatListener.h"
#include "platform/engine/ui/InputField.h"
#include "game/screens/WinnerControllerScript.h"
#include "game/state/StaticStrings.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/text/ArabicShaper.h"

namespace pool::game::testing {
namespace {

using engine::ui::Text;

// One engine run per test in an empty config folder. The order of the members matters: root sets
// the environment variables before run is built, because the run's storage reads them in its
// constructor, and saved copies the shared game state before a scene can change it.
class FrontDoorLanguage : public ::testing::Test {
  protected:
    FrontDoorLanguage() : root(freshConfigHome()), saved(GameManager::Instance()) {}
    ~FrontDoorLanguage() override {
        // The scenes go first, so that whatever their objects do to the shared game state on the
        // way out is overwritten by the restore that follows.
        run.engine.scenes().unloadAll();
        // Assigns through the base class, so just the data part of the singleton is put back; it
        // lives on for the tests that run later in this process.
        static_cast<GameManagerData&>(GameManager::Instance()) = saved;
    }

    // The scene is looked at only after two frames have run since the request. Its register
    // function must have been called before.
    void show(std::string_view scene) {
        run.engine.scenes().loadScene(std::string(scene));
        run.engine.runFrame();
        run.engine.runFrame();
    }
    // Also finds buttons on hidden panels. The reference belongs to the scene as it is now: after
    // a tap that reloads the menu it is stale, so the tests call this again for each check.
    Text& caption(const char* button, const char* child = "Text") {
        engine::GameObject* o = run.scene().findIncludingInactive(button);
        EXPECT_NE(o, nullptr) << button;
        return *o->transform().find(child)->gameObject().getComponent<Text>();
    }
    // Presses and releases at the centre of the button through the input queue, so the tap takes
    // the same way as a player's. A missing button ends only this helper, not the test that called
    // it.
    void tap(const char* name) {
        engine::GameObject* o = run.scene().find(name);
        ASSERT_NE(o, nullptr) << name;
        engine::Rect r = engine::ui::screenRectOf(*o, engine::screenOf(run.engine));
        engine::Vector3 at{r.x + r.width / 2, r.y + r.height / 2, 0};
        auto* input = run.engine.system<engine::InputSystem>();
        input->queue(engine::InputEvent::pointerDown(at));
        input->queue(engine::InputEvent::pointerUp(at));
        run.engine.runFrame();
        run.engine.runFrame();  // the menu loads again at the end of the frame
    }

    std::filesystem::path root;
    GameManagerData saved;
    GameRun run;
    LoginSceneSettings loginSettings;
};

TEST_F(FrontDoorLanguage, TheLanguageButtonSwitchesTheMenuBothWays) {
    registerMenuScene(run.engine.scenes());
    show(kMenuScene);
    EXPECT_EQ(caption("PlayOnlineButton").text, "Play online");
    EXPECT_EQ(caption("ChangeLanguageButton", "LanguageText").text, "English");

    // The stored preference is checked as well as the captions, since the reloaded menu must come
    // up in the language that was chosen.
    tap("ChangeLanguageButton");
    EXPECT_EQ(run.preferences().getString("Language"), "Arabic");
    EXPECT_EQ(readingOrder(caption("PlayOnlineButton").text), arabic(u8"العب عبر الإنترنت"));
    EXPECT_EQ(readingOrder(caption("ChangeLanguageButton", "LanguageText").text), arabic(u8"العربية"));
    // The expected number is a Western digit because readingOrder() shapes with hinduNumbers off.
    // Being a single digit, it also reads the same whichever way the line is turned.
    EXPECT_EQ(readingOrder(caption("Table3", "TableName").text), arabic(u8"الطاولة 3"));

    // This taps the button of the reloaded menu, which shows that the new scene's button is wired
    // up too.
    tap("ChangeLanguageButton");
    EXPECT_EQ(run.preferences().getString("Language"), "English");
    EXPECT_EQ(caption("PlayOnlineButton").text, "Play online");
    EXPECT_EQ(caption("ChangeLanguageButton", "LanguageText").text, "English");
}

TEST_F(FrontDoorLanguage, AnArabicNameIsShapedInTheMenuInEitherLanguage) {
    const std::string name = arabic(u8"أحمد");
    // Set before the scene loads, so that the menu finds it when it fills in the player's name.
    // Nothing is stored as the language, so the menu around the name is in English.
    GameManager::Instance().nameMy = name;
    registerMenuScene(run.engine.scenes());
    show(kMenuScene);
    Text* shown = run.scene().find("PlayerName")->getComponent<Text>();
    EXPECT_EQ(shown->text, text::shapeArabicLine(name, {.tashkeel = false, .hinduNumbers = false}));
    // Without this the check above would also pass if the shaper handed the name back unchanged.
    EXPECT_NE(shown->text, name);
}

TEST_F(FrontDoorLanguage, TheArabicLoginScreenShowsItsCaptionsBesideTheEmptiedButtonTexts) {
    // Stored before the scene is loaded, so the screen comes up in Arabic without a switch.
    run.preferences().setString("Language", "Arabic");
    registerLoginScene(run.engine.scenes(), loginSettings);
    show(kLoginScene);
    // In Arabic the button's usual text is emptied and the caption stands in a child of its own;
    // were both filled, two captions would lie on top of each other.
    for (const char* button : {"IDLoginButton", "FbLoginButton", "GuestLoginButton"})
        EXPECT_EQ(caption(button).text, "") << button;
    EXPECT_EQ(readingOrder(caption("GuestLoginButton", "ArabicCaption").text), arabic(u8"العب كضيف"));
    EXPECT_EQ(readingOrder(caption("IDLoginButton", "ArabicCaption").text), arabic(u8"الدخول بالبريد الإلكتروني"));
}

TEST_F(FrontDoorLanguage, TheEnglishLoginScreenKeepsItsCaptions) {
    registerLoginScene(run.engine.scenes(), loginSettings);
    show(kLoginScene);
    EXPECT_EQ(caption("GuestLoginButton").text, "Play as guest");
    // The search includes inactive objects, so an Arabic caption that was merely hidden would fail
    // as well.
    EXPECT_EQ(run.scene().findIncludingInactive("ArabicCaption"), nullptr);
}

// Finds the menu by its component, so the test does not depend on an object's name. The scene owns
// the result, which is valid until the scene is unloaded; null if no object has one.
FacebookFriendsMenu* friendsMenu(engine::Scene& scene) {
    for (const auto& object : scene.objects())
        if (auto* menu = object->getComponent<FacebookFriendsMenu>()) return menu;
    return nullptr;
}

TEST_F(FrontDoorLanguage, AnArabicFriendIsFoundByTheNameAsTypedAndNamedInTheArabicQuestion) {
    run.preferences().setString("Language", "Arabic");
    registerMenuScene(run.engine.scenes());
    show(kMenuScene);
    FacebookFriendsMenu* friends = friendsMenu(run.scene());
    ASSERT_NE(friends, nullptr);
    const std::string ahmed = arabic(u8"أحمد");
    // Ids and names belong together by position: A1 is the Arabic name and B2 is Bob.
    friends->addPlayFabFriends({"A1", "B2"}, {ahmed, "Bob"}, {});
    ASSERT_EQ(friends->friendsObjects.size(), 2u);

    ASSERT_NE(friends->filterInputField, nullptr);
    // The filter gets the name in reading order, while a shaped name has other characters in
    // another order. A comparison with the text on screen would therefore miss it.
    friends->filterInputField->setText(ahmed);
    friends->FilterFriends();
    EXPECT_TRUE(friends->friendsObjects[0]->activeSelf());
    EXPECT_FALSE(friends->friendsObjects[1]->activeSelf());

    // The test stops at the question this opens and confirms nothing. The name is expected inside
    // the sentence, in its place once the whole line is turned back.
    friends->RemoveFriend("A1", ahmed, friends->friendsObjects[0]);
    ASSERT_NE(friends->confirmDialogText, nullptr);
    EXPECT_EQ(readingOrder(friends->confirmDialogText->text), arabic(u8"إزالة أحمد من أصدقائك؟"));
}

PhotonChatListener* invitationDialog(engine::Scene& scene) {
    for (const auto& object : scene.objects())
        if (auto* dialog = object->getComponent<PhotonChatListener>()) return dialog;
    return nullptr;
}

TEST_F(FrontDoorLanguage, TheInvitationDialogSaysItsSentenceInTheLanguageWithTheNameFirst) {
    registerMenuScene(run.engine.scenes());
    show(kMenuScene);
    PhotonChatListener* dialog = invitationDialog(run.scene());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->text, nullptr);
    dialog->showInvitationDialog(PhotonChatListener::CoinsSent, "Sam", "S1", "50");
    EXPECT_EQ(dialog->text->text, "Sam sent you coins");

    // Switches directly instead of tapping the button, and no frame runs afterwards, so the menu
    // is not loaded again and the dialog pointer stays usable.
    toggleLanguage(run.engine);
    dialog->showInvitationDialog(PhotonChatListener::CoinsSent, "Sam", "S1", "50");
    // The name stands first, at the right: on screen the Arabic words come left of it.
    EXPECT_EQ(dialog->text->text, text::shapeArabicLine(arabic(u8"Sam أرسل لك عملات"), {false, false}));
    // The Latin name keeps its letters in order inside the right-to-left line; turned around with
    // the rest it would end in "maS".
    EXPECT_TRUE(dialog->text->text.ends_with("Sam"));
}

/// The labels of the winner screen's phrase buttons, in list order.
std::vector<std::string> phraseLabels(engine::Scene& scene) {
    // The labels come in the order of the list's children, which lets the tests compare them with
    // the phrase constants by index. Objects without the controller, or with one whose list is not
    // set, add nothing.
    std::vector<std::string> out;
    for (const auto& object : scene.objects()) {
        auto* controller = object->getComponent<WinnerControllerScript>();
        if (!controller || !controller->ChatMessagesList) continue;
        for (engine::Transform* button : controller->ChatMessagesList->transform().children()) {
            if (!button->gameObject().activeSelf()) continue;  // the template
            if (auto* label = button->gameObject().getComponentInChildren<Text>(true)) out.push_back(label->text);
        }
    }
    return out;
}

TEST_F(FrontDoorLanguage, TheWinnerScreenOffersTheArabicPhrasesShaped) {
    run.preferences().setString("Language", "Arabic");
    registerWinnerScene(run.engine.scenes());
    show(kWinnerSceneName);
    std::vector<std::string> labels = phraseLabels(run.scene());
    // At least as many, not exactly: the list may go on after these phrases. It has to be an
    // ASSERT because the loop below indexes labels up to this size.
    ASSERT_GE(labels.size(), StaticStrings::chatMessages_Arabic.size());
    for (std::size_t i = 0; i < StaticStrings::chatMessages_Arabic.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i], text::shapeArabicLine(StaticStrings::chatMessages_Arabic[i],
                                                   {.tashkeel = false, .hinduNumbers = false}));
    }
    EXPECT_EQ(readingOrder(caption("MenuButton").text), arabic(u8"القائمة"));
}

TEST_F(FrontDoorLanguage, TheEnglishWinnerScreenOffersTheEnglishPhrases) {
    registerWinnerScene(run.engine.scenes());
    show(kWinnerSceneName);
    std::vector<std::string> labels = phraseLabels(run.scene());
    // Guards labels[0] below, which an empty list would make an invalid access.
    ASSERT_GE(labels.size(), 1u);
    EXPECT_EQ(labels[0], StaticStrings::chatMessages[0]);
    EXPECT_EQ(caption("MenuButton").text, "Menu");
}

}  // namespace
}  // namespace pool::game::testing
