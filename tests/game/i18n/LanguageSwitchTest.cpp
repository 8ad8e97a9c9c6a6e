// The language on a shown match screen: switching changes its texts at once, the choice is stored
// and read again by the next run, and `--language` overrides it for one run without storing.

#include "I18nFixture.h"
#include "game/app/MatchCommand.h"
#include "game/scenes/GameScene.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/InputField.h"
#include "platform/text/ArabicShaper.h"

namespace pool::game::testing {
namespace {

using engine::ui::Text;

// Holds no GameRun of its own: the tests build theirs, because some need two runs after each other
// on the same config folder. The folder is emptied once per test, in this constructor, so what the
// first run stores is there for the second.
class LanguageSwitch : public ::testing::Test {
  protected:
    LanguageSwitch() : root(freshConfigHome()), saved(GameManager::Instance()) {}
    // The runs are locals of the test bodies and are gone by now, so nothing of theirs can change
    // the shared state after it is restored.
    ~LanguageSwitch() override { static_cast<GameManagerData&>(GameManager::Instance()) = saved; }

    /// The offline match scene, started.
    static void showMatch(GameRun& run) {
        registerMatchScenes(run.engine);
        // The match is prepared before its scene is loaded, so that the scene starts with the
        // match already set up.
        prepareOfflineMatch(0);
        run.engine.scenes().loadScene(std::string(kGameScene));
        run.engine.runFrame();
    }
    // The match screen's buttons keep their caption in a child named "Label", where the menu's use
    // "Text".
    static Text& label(GameRun& run, const char* button) {
        engine::GameObject* o = run.scene().findIncludingInactive(button);
        EXPECT_NE(o, nullptr) << button;
        return *o->transform().find("Label")->gameObject().getComponent<Text>();
    }

    std::filesystem::path root;
    GameManagerData saved;
};

TEST_F(LanguageSwitch, WithNothingStoredTheMatchIsInEnglish) {
    GameRun run;
    showMatch(run);
    EXPECT_EQ(currentLanguage(run.engine), "English");
    EXPECT_EQ(label(run, "LeaveButton").text, "Leave Game");
    EXPECT_EQ(label(run, "AddFriendButton").text, "Add Friend");
}

TEST_F(LanguageSwitch, SwitchingOnTheShownScreenChangesItsTextsAtOnce) {
    GameRun run;
    showMatch(run);
    // These references are taken before the switch and read after it, so the texts must change in
    // the same objects; a reloaded scene would not satisfy the test.
    Text& leave = label(run, "LeaveButton");
    Text& resume = label(run, "ResumeButton");

    EXPECT_EQ(toggleLanguage(run.engine), "Arabic");
    EXPECT_EQ(readingOrder(leave.text), arabic(u8"مغادرة اللعبة"));  // no frame in between
    EXPECT_EQ(readingOrder(resume.text), arabic(u8"متابعة"));
    EXPECT_EQ(run.preferences().getString("Language"), "Arabic");

    EXPECT_EQ(toggleLanguage(run.engine), "English");
    EXPECT_EQ(leave.text, "Leave Game");
    EXPECT_EQ(resume.text, "Resume");
}

TEST_F(LanguageSwitch, TheChoiceSurvivesARestart) {
    {
        // The block destroys the first engine before the second is built, so the choice can reach
        // the second run only through storage.
        GameRun first;
        showMatch(first);
        toggleLanguage(first.engine);
        first.engine.runFrame();  // the preferences are written at the end of the frame
    }
    GameRun second;
    EXPECT_EQ(currentLanguage(second.engine), "Arabic");
    showMatch(second);
    EXPECT_EQ(readingOrder(label(second, "LeaveButton").text), arabic(u8"مغادرة اللعبة"));
}

TEST_F(LanguageSwitch, TheBreakMessageComesFromTheArabicConstant) {
    GameRun run;
    // The engine already exists here, but the scene does not: storing the language before
    // showMatch() is early enough for the message to come out in Arabic.
    run.preferences().setString("Language", "Arabic");
    showMatch(run);
    Text* bubble = run.engine.scenes().find("BubbleText")->getComponent<Text>();
    EXPECT_EQ(readingOrder(bubble->text), StaticStrings::youAreBreaking_Arabic);
}

TEST_F(LanguageSwitch, TheCommandLineOverridesTheStoredChoiceForOneRunOnly) {
    {
        GameRun forced("Arabic");
        showMatch(forced);
        EXPECT_TRUE(isArabic(forced.engine));
        EXPECT_EQ(readingOrder(label(forced, "LeaveButton").text), arabic(u8"مغادرة اللعبة"));
        // Preferences are written at the end of a frame, so a frame has to pass before the missing
        // key proves that the forced language was not stored.
        forced.engine.runFrame();
        EXPECT_FALSE(forced.preferences().hasKey("Language"));
    }
    GameRun next;
    EXPECT_EQ(currentLanguage(next.engine), "English");
}

TEST_F(LanguageSwitch, WhatAPlayerTypesIsNeverTranslatedAndArabicTypedReadsRightToLeft) {
    GameRun run("Arabic");
    Text& typed = run.textElement("", 800);
    Text& hint = run.textElement("New name", 800);
    // The field is given both texts: the typed one must be left alone, while the placeholder,
    // which is the game's own wording, is translated.
    auto& field = typed.gameObject().addComponent<engine::ui::InputField>();
    field.textComponent = &typed;
    field.placeholder = &hint;
    field.setText("OK");  // a phrase the tables know
    run.engine.runFrame();
    EXPECT_EQ(typed.text, "OK");
    EXPECT_EQ(readingOrder(hint.text), arabic(u8"الاسم الجديد"));

    field.setText(arabic(u8"أحمد"));
    run.engine.runFrame();
    // readingOrder() serves as the shaper here: it makes the same call, so applied to plain text
    // it gives the shown form.
    EXPECT_EQ(typed.text, readingOrder(arabic(u8"أحمد")));
    EXPECT_EQ(field.text(), arabic(u8"أحمد"));  // kept in reading order
}

// The toggle only goes between the two languages the game has. Any other stored value comes back
// unchanged and does not count as Arabic.
TEST_F(LanguageSwitch, AnUnknownStoredLanguageIsLeftByTheToggle) {
    GameRun run;
    run.preferences().setString("Language", "French");
    EXPECT_EQ(toggleLanguage(run.engine), "French");
    EXPECT_FALSE(isArabic(run.engine));
}

}  // namespace
}  // namespace pool::game::testing
