// Pockets and the rail of the match scene, through real Bullet: a ball drops only when it is over
// a pocket's opening, so every spot ball in hand allows stays on the cloth, and balls potted
// close together reach the rail one after the other.
#include "MatchTableFixture.h"
#include "game/rules/BallInHand.h"
#include "game/table/CueController.h"

#include <algorithm>
#include <array>

namespace pool::game {
namespace {

using namespace engine;
using testing::MatchTable;
using testing::kRadius;

bool potted(const std::string& lines) { return lines.find("\"event\":\"pot\"") != std::string::npos; }

TEST_F(MatchTable, ABallAtRestBesideAPocketStaysAndOneOverItsOpeningDrops) {
    struct Case {
        int pocket;
        Vector3 offset;  // from the pocket's centre, towards the cloth
        bool drops;
    };
    const Vector3 toCloth[6] = {{1, -1, 0}, {0, -1, 0}, {-1, -1, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}};
    int ball = 1;
    std::vector<std::pair<int, bool>> expected;
    for (int pocket = 1; pocket <= 6; ++pocket) {
        const Vector3 d = toCloth[pocket - 1].normalized();
        for (auto [distance, drops] : {std::pair{0.47f, false}, std::pair{0.36f, false}, std::pair{0.2f, true}}) {
            if (ball > 15) break;
            const Vector3 at = layout::kPockets[pocket - 1] + d * distance;
            if (ball == 8) ++ball;  // the 8 ends the match
            put(ball, at);  // at rest: nothing but the pocket moves it
            expected.push_back({ball, drops});
            ++ball;
        }
    }
    runSeconds(0.5f);
    for (auto [n, drops] : expected)
        EXPECT_EQ(!balls()[n]->getComponent<LockZPosition>()->ballActive, drops)
            << "ball " << n << (drops ? " over a pocket's opening stayed up" : " on the cloth dropped");
}

// Spots where balls came to rest in played matches, past a cushion's face inside a pocket's mouth:
// out of every player's reach, they would stop the match for good. They drop; a ball resting
// against a cushion's face stays.
TEST_F(MatchTable, ABallThatStopsInsideAPocketsMouthDropsAndOneAgainstACushionStays) {
    struct Case {
        Vector3 at;
        bool drops;
    } cases[] = {
        {{5.85923f, 1.61637f}, true},   {{-4.97513f, -3.43032f}, true}, {{5.88429f, -2.90758f}, true},
        {{-5.73465f, 1.67522f}, true},  {{layout::kCushionRight - kRadius, 0.4f}, false},
        {{1.0f, layout::kCushionBottom + kRadius}, false},
    };
    int ball = 1;
    for (const Case& c : cases) put(ball++, c.at);
    runSeconds(0.5f);
    ball = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(!balls()[ball]->getComponent<LockZPosition>()->ballActive, c.drops)
            << "ball " << ball << " at " << c.at.x << ", " << c.at.y;
        ++ball;
    }
}

TEST_F(MatchTable, EveryLegalBallInHandSpotStaysOnTheCloth) {
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(gm.hasCueInHand);
    // Dragged beyond each corner and beyond the edge by each middle pocket: the area's limits
    // hold the cue ball at its edge, its nearest legal points to the pockets.
    struct Spot {
        bool afterBreak;
        Vector3 dragTo, expected;
    };
    const float cx = layout::kTableCentreX;
    const std::array<Spot, 6> spots{{
        {false, {-6, 2.6f, 0}, {kPlacementMinX, kPlacementMaxY, 0}},
        {false, {-6, -3.9f, 0}, {kPlacementMinX, kPlacementMinY, 0}},
        {true, {cx, 2.6f, 0}, {cx, kPlacementMaxY, 0}},
        {true, {6, 2.6f, 0}, {kPlacementMaxXAfterBreak, kPlacementMaxY, 0}},
        {true, {6, -3.9f, 0}, {kPlacementMaxXAfterBreak, kPlacementMinY, 0}},
        {true, {cx, -3.9f, 0}, {cx, kPlacementMinY, 0}},
    }};
    for (const Spot& spot : spots) {
        gm.ballsStriked = spot.afterBreak;
        ScenarioShot place;
        place.placeCueBall = spot.dragTo;
        place.power = 0.01f;  // too little to strike: the cue ball stays where it was put
        play({place});
        runSeconds(1);
        const Vector3 at = body(0).position();
        EXPECT_NEAR(at.x, spot.expected.x, 0.02f);
        EXPECT_NEAR(at.y, spot.expected.y, 0.02f);
        EXPECT_TRUE(balls()[0]->getComponent<LockZPosition>()->ballActive)
            << "the cue ball put at (" << at.x << ", " << at.y << ") dropped";
        EXPECT_FALSE(potted(lines.str())) << lines.str();
    }
}

TEST_F(MatchTable, ThreeBallsPottedWithinASecondReachTheRailSpacedAndRestInALine) {
    // One ball onto a pocket's opening every 0.4 s; each drops, is hidden, and goes to the rail.
    std::array<float, 3> arrived{-1, -1, -1};
    const std::array<int, 3> potting{3, 11, 6};
    for (int i = 0; i < 3; ++i) {
        put(potting[i], layout::kPockets[i]);
        runSeconds(0.4f);
    }
    for (int frame = 0; frame < 60 * 12; ++frame) {
        engine.runFrame();
        for (int i = 0; i < 3; ++i)
            if (arrived[i] < 0 && balls()[potting[i]]->layer() == kRailLayer) arrived[i] = engine.time().time();
    }
    std::array<float, 3> sorted = arrived;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_GE(sorted[0], 0) << "a potted ball never reached the rail";
    EXPECT_NEAR(sorted[1] - sorted[0], 2, 0.1f);
    EXPECT_NEAR(sorted[2] - sorted[1], 2, 0.1f);
    // At rest in the groove, one behind the other, none on top of another.
    std::vector<float> ys;
    for (int n : potting) {
        const Vector3 p = body(n).position();
        EXPECT_NEAR(p.x, kRailEntryPoint.x, 0.05f) << "ball " << n << " left the groove";
        EXPECT_LT(body(n).velocity().magnitude(), 0.05f) << "ball " << n << " still moves in the rail";
        ys.push_back(p.y);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_GT(ys[1] - ys[0], 2 * kRadius - 0.02f);
    EXPECT_GT(ys[2] - ys[1], 2 * kRadius - 0.02f);
    EXPECT_LT(ys[2], kRailEntryPoint.y) << "the last ball is still at the entry";
}

TEST_F(MatchTable, TheRailHoldsEveryObjectBall) {
    // Fourteen balls down before the 8: each queues behind the last, and the rail has room.
    std::vector<int> order;
    for (int n = 1; n <= 15; ++n)
        if (n != 8) order.push_back(n);
    for (std::size_t i = 0; i < order.size(); ++i) {
        put(order[i], layout::kPockets[i % 6]);
        runSeconds(0.25f);
    }
    runSeconds(14 * 2.0f + 6);
    std::vector<float> ys;
    for (int n : order) {
        EXPECT_EQ(balls()[n]->layer(), kRailLayer) << "ball " << n << " never reached the rail";
        ys.push_back(body(n).position().y);
    }
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GT(ys[i] - ys[i - 1], 2 * kRadius - 0.02f) << i;
}

}  // namespace
}  // namespace pool::game
