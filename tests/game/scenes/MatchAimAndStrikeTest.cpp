// The guide lines in the match scene, and the strike through the power slider's pointer events.
#include "MatchTableFixture.h"
#include "game/app/MatchDriver.h"
#include "game/app/MatchReport.h"
#include "game/table/CueController.h"
#include "platform/engine/render/LineRenderer.h"

#include <set>
#include <sstream>

namespace pool::game {
namespace {

using namespace engine;
using testing::MatchTable;
using testing::kRadius;

// Sets up one aim at a time and reads back which guide lines are drawn. The CueController sits on
// ball 0, the cue ball.
struct Guide : MatchTable {
    explicit Guide(int table = 0) : MatchTable(table) {}
    CueController& cue() { return *balls()[0]->getComponent<CueController>(); }
    // Reads the LineRenderer's own flag, not whether its object is active. The name must exist in
    // the scene, as the lookup is not checked.
    bool enabled(const char* name) {
        auto* line = engine.scenes().activeScene().findIncludingInactive(name)->getComponent<LineRenderer>();
        return line->enabled();
    }
    bool wrongBallShown() { return cue().wrongBall->activeSelf(); }
    /// The cue ball at (-2, -0.69), away from the middle pockets, aimed along `degrees`.
    void aim(float degrees) {
        put(0, {-2, -0.69f});
        runSeconds(0.5f);  // the controls come up
        // The cue keeps its own depth and is moved only in the table plane. Position and rotation
        // must both be set before drawTargetLines, which is called directly so that the lines
        // match the new aim at once.
        cue().cue->transform().setPosition({-2, -0.69f, cue().cue->transform().position().z});
        cue().cue->transform().setRotation(Quaternion::fromEulerZ(degrees));
        cue().drawTargetLines();
    }
    void assignGroups(bool ownSolids) {
        GameManager::Instance().playersHaveTypes = true;
        GameManager::Instance().ownSolids = ownSolids;
    }
};

TEST_F(Guide, CushionHitShowsOnlyTheOutline) {
    aim(90);
    EXPECT_TRUE(enabled("Circle"));
    EXPECT_FALSE(enabled("Line2"));
    EXPECT_FALSE(enabled("Line3"));
    EXPECT_FALSE(wrongBallShown());
    EXPECT_FALSE(cue().ballCollideFirst);
    // The ghost ball stands one radius short of the top cushion.
    EXPECT_NEAR(cue().endPosition.y, layout::kCushionTop - kRadius, 0.02f);
}

TEST_F(Guide, AllowedBallShowsBothLinesLongerWithAim) {
    // Same y as the cue ball, so an aim of 0 degrees is a full hit.
    put(3, {2, -0.69f});
    aim(0);
    EXPECT_TRUE(cue().ballCollideFirst);
    EXPECT_TRUE(enabled("Line2") && enabled("Line3") && enabled("Circle"));
    auto* line3 = engine.scenes().activeScene().findIncludingInactive("Line3")->getComponent<LineRenderer>();
    const float aim0 = Vector3::distance(line3->getPosition(0), line3->getPosition(1));
    GameManager::Instance().cueAim = 8;
    cue().drawTargetLines();
    const float aim8 = Vector3::distance(line3->getPosition(0), line3->getPosition(1));
    // The GameManager outlives this scene, so the aim is put back to keep it from lengthening
    // lines elsewhere.
    GameManager::Instance().cueAim = 0;
    EXPECT_NEAR(aim0, 3 * 2 * kRadius, 0.02f);  // three ball distances
    EXPECT_NEAR(aim8, 5 * 2 * kRadius, 0.02f);  // five with aim 8
}

TEST_F(Guide, WrongGroupShowsTheWrongBallMarker) {
    assignGroups(true);
    // Ball 9 is a stripe while the player on turn owns solids, so the guide must refuse it.
    put(9, {2, -0.69f});
    aim(0);
    EXPECT_TRUE(wrongBallShown());
    EXPECT_FALSE(enabled("Circle"));
    EXPECT_FALSE(enabled("Line2") || enabled("Line3"));
    EXPECT_FALSE(cue().ballCollideFirst);
}

TEST_F(Guide, EightBallIsAlwaysAllowed) {
    assignGroups(false);
    put(8, {2, -0.69f});
    aim(0);
    EXPECT_FALSE(wrongBallShown());
    EXPECT_TRUE(enabled("Line2") && enabled("Line3"));
}

struct HighTableGuide : Guide {
    HighTableGuide() : Guide(7) {}
};

TEST_F(HighTableGuide, TableSevenHidesTheObjectBallLines) {
    put(3, {2, -0.69f});
    aim(0);
    // The object ball is still recognised as an allowed hit; on this table only the drawing of
    // Line2 and Line3 is left out.
    EXPECT_TRUE(cue().ballCollideFirst);
    EXPECT_TRUE(enabled("Line") && enabled("Circle"));
    EXPECT_FALSE(enabled("Line2") || enabled("Line3"));
}

// The slider pulled and released by pointer events, as the scenario runner does it.
struct Slider : MatchTable {
    std::ostringstream lines;
    // Writes into lines, which therefore has to be declared first; the cases search that text for
    // the strike and its steps.
    MatchReport report{lines};
    std::optional<ScenarioShot> shot;
    MatchDriver* driver = nullptr;
    Vector3 velocityAtStrike;
    // A set, so its size is the number of different angles the cue took, not the number of frames.
    std::set<float> cueAnglesBeforeStrike;

    // Hands the driver a single shot and runs frames until it is finished, or 600 frames at most.
    // On the way it collects the cue's angles up to the strike and the cue ball's velocity at the
    // strike.
    void strikeWith(float power, float angle, int aimSweepFrames = 0) {
        put(0, {-2, -0.69f});
        ScenarioShot s;
        s.angle = angle;
        s.power = power;
        shot = s;
        // The supplier empties shot as it returns it, so the driver gets the shot once and nothing
        // on a later request.
        driver = &engine.scenes().activeScene().createObject("Player").addComponent<MatchDriver>(
            report, [this]() { return std::exchange(shot, std::nullopt); });
        driver->aimSweepFrames = aimSweepFrames;
        auto& cc = *balls()[0]->getComponent<CueController>();
        for (int i = 0; i < 600 && !driver->finished(); ++i) {
            engine.runFrame();
            // A zero velocityAtStrike means that no strike was seen yet; this keeps angles from
            // after the shot out of the set.
            if (!cc.ballsInMovement && velocityAtStrike == Vector3{} && cc.cue)
                cueAnglesBeforeStrike.insert(cc.cue->transform().eulerAngles().z);
            // Taken in the first frame that shows the balls moving, before cloth and cushions have
            // changed the velocity much, and not overwritten afterwards.
            if (cc.ballsInMovement && velocityAtStrike == Vector3{}) velocityAtStrike = body(0).velocity();
        }
    }
};

TEST_F(Slider, FullPullStrikesWithTheStrongestImpulseAlongTheAim) {
    strikeWith(1.0f, 30);
    EXPECT_NE(lines.str().find("\"steps\":50"), std::string::npos) << lines.str();
    // 1.55 at cue power 0 on a ball of 0.04; one step of sliding friction since.
    EXPECT_NEAR(velocityAtStrike.magnitude(), 1.55f / 0.04f, 0.4f);
    // atan2 gives radians, turned into degrees here to compare with the 30 that was asked for.
    EXPECT_NEAR(std::atan2(velocityAtStrike.y, velocityAtStrike.x) * 180 / 3.14159265f, 30, 0.5f);
}

TEST_F(Slider, AnAimSweepTurnsTheCueFrameByFrameAndTheShotStillGoesAlongTheAim) {
    // Sweeps the aim over 40 frames; at least ten different cue angles must show up, so a cue that
    // jumps to its final angle fails.
    strikeWith(1.0f, 30, 40);
    EXPECT_GE(cueAnglesBeforeStrike.size(), 10u) << "the drag on the cloth turns the cue as it goes";
    EXPECT_NEAR(std::atan2(velocityAtStrike.y, velocityAtStrike.x) * 180 / 3.14159265f, 30, 0.5f);
}

// A full pull reports 50 steps, so a pull of 0.5 gives 25.
TEST_F(Slider, HalfPullGivesHalfTheSteps) {
    strikeWith(0.5f, 0);
    EXPECT_NE(lines.str().find("\"steps\":25"), std::string::npos) << lines.str();
}

// With 50 steps to a full pull, 0.01 is only half a step: no strike may be reported and the cue
// ball has to stay where it is.
TEST_F(Slider, TinyPullStrikesNothing) {
    strikeWith(0.01f, 0);
    EXPECT_EQ(lines.str().find("\"strike\""), std::string::npos) << lines.str();
    EXPECT_LT(body(0).velocity().magnitude(), 1e-4f);
}

}  // namespace
}  // namespace pool::game
