// The match screen over the real table: the table's builder and the screen's in one scene, wired
// as the game wires them. A clock that runs out offline hands the empty turn to the referee.

#include "MatchScreenFixture.h"
#include "game/scenes/GameScene.h"
#include "game/screens/OfflinePlayers.h"
#include "game/table/CueController.h"
#include "platform/engine/ui/Image.h"

namespace pool::game {
namespace {

class MatchScreenWithTableTest : public MatchScreenFixture {
  protected:
    MatchScreenWithTableTest() {
        engine.scenes().registerScene("Match", [this](engine::Scene& s) {
            // The table's builder makes the match screen and wires it into the cue controller.
            screen = buildGameScene(s);
            cue = s.findIncludingInactive("WhiteBall")->getComponent<CueController>();
        });
    }
    void loadMatch() {
        offline();
        engine.scenes().loadScene("Match");
        runFrames(2);
        controller = screen.gameController;
    }
    CueController* cue = nullptr;
};

// Against the computer the header names the player and the computer with its level, and the
// turn message says whose turn it is.
TEST_F(MatchScreenWithTableTest, AgainstTheComputerTheHeaderNamesItAndItsLevel) {
    GameManager::Instance().computerLevel = 2;
    loadMatch();
    EXPECT_EQ(textOf("Name1"), "You");
    EXPECT_EQ(textOf("Name2"), "Computer (Medium)");
    EXPECT_EQ(screen.prizeText->text, "Level: Medium");
    controller->resetTimers(2, true);
    for (int i = 0; i < 600 && bubble() != "The computer's turn"; ++i) runFrames(1);  // after the break message
    EXPECT_EQ(bubble(), "The computer's turn");
}

TEST_F(MatchScreenWithTableTest, TheCueControllerFindsTheScreen) {
    loadMatch();
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.gameControllerScript, controller);
    EXPECT_EQ(gm.cueController, cue);
    EXPECT_EQ(screen.prizeText->text, "Practice");
    EXPECT_EQ(controller->cueControllerScript, cue) << "the screen's own link reaches the cue controller";
}

TEST_F(MatchScreenWithTableTest,
       OfflineTheClockRunningOutBeforeTheBreakIsAnInvalidBreakAndPlayer2GetsTheBall) {
    loadMatch();
    GameManager& gm = GameManager::Instance();
    ASSERT_EQ(gm.offlinePlayerTurn, 1);
    ASSERT_TRUE(gm.hasCueInHand);
    runSeconds(60.5f);
    EXPECT_TRUE(gm.ballsStriked) << "the empty turn was judged as the break";
    EXPECT_EQ(gm.offlinePlayerTurn, 2);
    EXPECT_TRUE(gm.hasCueInHand);
    EXPECT_TRUE(gm.ballHand && gm.ballHand->activeSelf()) << "the incoming player's hand marker stays up";
    EXPECT_FALSE(gm.wasFault) << "the next turn starts with a clean record";
    EXPECT_FLOAT_EQ(screen.clock1->fillAmount, 1) << "the turn change restarts both clocks full";
}

struct FoulCase {
    int computerLevel, shooter;
    const char* foul;
    bool arabic;
    std::string shown;
};

// Whose foul the message names: the computer's is its own, one of two players on the device says
// which, the player's own against the computer stays "You".
TEST(OfflineFoulMessages, NameThePlayerWhoFouled) {
    const FoulCase cases[] = {
        {1, 2, "You failed to hit striped ball", false, "The computer failed to hit striped ball"},
        {3, 2, "You poted cue ball", false, "The computer poted cue ball"},
        {1, 1, "You failed to hit striped ball", false, "You failed to hit striped ball"},
        {0, 2, "You failed to hit solid ball", false, "Player 2 failed to hit solid ball"},
        {0, 1, "You poted cue ball", false, "Player 1 poted cue ball"},
        {2, 2, "Cue ball didn't strike another ball", false, "The computer: Cue ball didn't strike another ball"},
        {1, 1, "You failed to hit striped ball", true, "لقد فشلت في ضرب الكرة الملونة"},
        {1, 2, "You failed to hit striped ball", true, "الحاسوب: لقد فشلت في ضرب الكرة الملونة"},
        {0, 2, "You poted cue ball", true, "اللاعب 2: كنت بوتيد الكره جديلة"},
    };
    const int saved = GameManager::Instance().computerLevel;
    for (const FoulCase& c : cases) {
        GameManager::Instance().computerLevel = c.computerLevel;
        EXPECT_EQ(offlineFoulMessage(c.foul, c.shooter, c.arabic), c.shown)
            << c.foul << " by " << c.shooter << " at level " << c.computerLevel;
    }
    GameManager::Instance().computerLevel = saved;
}

}  // namespace
}  // namespace pool::game
