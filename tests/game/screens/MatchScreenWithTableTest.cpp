// The match screen over the real table: the table's builder and the screen's in one scene, wired
// as the game wires them. A clock that runs out offline hands the empty turn to the referee.

#include "MatchScreenFixture.h"
#include "game/scenes/GameScene.h"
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

}  // namespace
}  // namespace pool::game
