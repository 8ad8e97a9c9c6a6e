// The referee's decision table, played shot by shot through the real match scene: the cue is
// turned to the aim, the slider pulled and released by pointer events, and the report lines read.
#include "game/app/MatchCommand.h"
#include "game/app/Scenario.h"
#include "game/app/ScenarioCommand.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/state/GameManager.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace pool::game {
namespace {

using engine::Vector3;

// What one scenario run left behind. The exit code stays at -1 when the scenario text did not
// parse and nothing was played.
struct Played {
    int exitCode = -1;
    std::string lines;
    bool has(const std::string& fragment) const { return lines.find(fragment) != std::string::npos; }
    /// The last turn line, e.g. {"cueBallInHand":true,"event":"turn","player":2}.
    std::string lastTurn() const {
        // Searching from the end finds the last turn. The braces around it bound the object, which
        // works because a turn line holds no nested object.
        auto at = lines.rfind("\"event\":\"turn\"");
        if (at == std::string::npos) return {};
        auto begin = lines.rfind('{', at), end = lines.find('}', at);
        return lines.substr(begin, end - begin + 1);
    }
};

// Formats a point as the JSON pair that scenarios use for positions and aims; z is dropped.
std::string point(Vector3 p) {
    std::ostringstream s;
    s << "[" << p.x << "," << p.y << "]";
    return s.str();
}

/// Balls given on the table; every other object ball potted unless `othersPotted` is false.
std::string ballsJson(const std::map<int, Vector3>& onTable, bool othersPotted = true) {
    std::string out = "{";
    // Ball 0 is never written as potted: without an entry in the map it is left out of the JSON,
    // as is every missing object ball when `othersPotted` is false.
    for (int n = 0; n <= 15; ++n) {
        std::string entry;
        if (auto it = onTable.find(n); it != onTable.end())
            entry = point(it->second);
        else if (othersPotted && n > 0)
            entry = "\"potted\"";
        if (entry.empty()) continue;
        // The string starts as a lone brace, so a length above 1 means an entry is already there
        // and a comma is due.
        if (out.size() > 1) out += ",";
        out += "\"" + std::to_string(n) + "\":" + entry;
    }
    return out + "}";
}

// Parses and plays a scenario. Both output streams go into the same text, so a failure message
// that prints `lines` also shows what was reported as an error.
Played play(const std::string& json) {
    ScenarioParse parsed = parseScenario(json);
    // This is EXPECT rather than ASSERT because a fatal assertion needs a function returning void;
    // the early return below then keeps an empty scenario from being dereferenced.
    EXPECT_TRUE(parsed.scenario) << parsed.error << "\n" << json;
    Played p;
    if (!parsed.scenario) return p;
    std::ostringstream out;
    p.exitCode = playScenario(*parsed.scenario, out, out);
    p.lines = out.str();
    return p;
}

// A straight pot: the object ball `d` in front of pocket k, the cue ball further back on the line.
constexpr float kApproach = 225;  // from the table's middle into the top-right pocket
// Gives the point at a distance from a pocket, along the given angle. Pockets count from 1 here as
// in the report lines, hence the index minus one. With 225 degrees, a distance of 1.5 moves about
// 1.06 left and 1.06 down from pocket 3.
Vector3 onLine(int pocket, float distance, float angleDegrees = kApproach) {
    Vector3 p = layout::kPockets[pocket - 1];
    float a = angleDegrees * 3.14159265f / 180;
    return {p.x + distance * std::cos(a), p.y + distance * std::sin(a)};
}

/// Groups assigned: player 1, on turn, owns the solids.
std::string groupsState() {
    // Only the member is returned, without outer braces or commas, so that callers can splice it
    // into the scenario they build.
    return R"("state":{"ballsStriked":true,"playersHaveTypes":true,"offlinePlayer1OwnSolid":true,"offlinePlayerTurn":1})";
}

// Builds a one-shot scenario that sends `target` into pocket 3. The map is taken by value because
// the target and the cue ball are added to it; object balls not listed end up potted. `extra` goes
// inside the shot object and must bring its own leading comma, as in `,"callPocket":1`.
std::string straightPot(int table, const std::string& state, std::map<int, Vector3> balls, int target,
                        const std::string& extra = "") {
    // Close enough that the cue ball still slides at the hit and stops dead.
    balls[target] = onLine(3, 1.5f);
    // On the same line as the target, 0.6 behind it, so aiming at the target's centre is also
    // aiming at the pocket.
    balls[0] = onLine(3, 2.1f);
    return "{\"table\":" + std::to_string(table) + "," + state + ",\"balls\":" + ballsJson(balls) +
           ",\"shots\":[{\"aimAt\":" + point(balls[target]) + ",\"power\":0.35" + extra + "}]}";
}

// Tests list the 8 here to keep it on the table, since ballsJson would otherwise mark it as
// potted.
const Vector3 kAside{-4.2f, -2.6f};   // a ball out of the way
const Vector3 kAside2{-4.2f, 1.3f};

TEST(MatchScenario, BreakIsValidByAPotAndTheBreakerContinues) {
    Played p = play(straightPot(0, R"("state":{"ballsStriked":false})", {{8, kAside}}, 1));
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_TRUE(p.has(R"({"ball":1,"event":"pot","pocket":3})")) << p.lines;
    EXPECT_FALSE(p.has("\"foul\"")) << p.lines;
    EXPECT_EQ(p.lastTurn(), R"({"cueBallInHand":false,"event":"turn","player":1})");
    // The match state is global and is still readable after the scenario has been played.
    EXPECT_TRUE(GameManager::Instance().ballsStriked);
}

TEST(MatchScenario, BreakIsValidWhenFourBallsReachACushionWithoutAPot) {
    // A break is chaotic: of a few medium breaks, those that pot nothing and are valid must have
    // driven at least four balls to a cushion, and there must be such a break among them.
    int validWithoutPot = 0;
    // The powers are strings because they are pasted straight into the JSON.
    for (const char* power : {"0.48", "0.5", "0.52", "0.55", "0.58", "0.62"}) {
        Played p = play(std::string(R"({"seed":1,"shots":[{"angle":0,"power":)") + power + "}]}");
        // The closing quote matters: `"pot"` matches the pot event but not the `"potted"` key
        // found in every ball entry.
        if (p.has("\"pot\"") || p.has("Invalid Strike")) continue;
        ++validWithoutPot;
        EXPECT_GE(GameManager::Instance().ballTouchBeforeStrike.size(), 4u) << p.lines;
        EXPECT_EQ(p.lastTurn(), R"({"cueBallInHand":true,"event":"turn","player":2})");
    }
    // Without this check the test would pass with nothing verified if every break were skipped
    // above.
    EXPECT_GT(validWithoutPot, 0) << "no break was valid without a pot";
}

TEST(MatchScenario, SoftBreakIsInvalidAndTheCueBallGoesBackToTheBreakSpot) {
    Played p = play(R"({"seed":1,"shots":[{"angle":0,"power":0.12}]})");
    EXPECT_TRUE(p.has(R"({"event":"foul","text":"Invalid Strike"})")) << p.lines;
    // The cue ball returns to x -2.9, unlike a potted cue ball, which comes back at x 0.
    EXPECT_TRUE(p.has(R"({"ball":0,"position":[-2.9,-0.69],"potted":false})")) << p.lines;
    EXPECT_EQ(p.lastTurn(), R"({"cueBallInHand":true,"event":"turn","player":2})");
}

TEST(MatchScenario, CueBallPottedComesBackOnTheCentreSpot) {
    // The cue ball is aimed directly at a point by the top-right pocket, while balls 1 and 8 lie
    // far to the left, out of its path.
    Played p = play(R"({"state":{"ballsStriked":true},"balls":)" +
                    ballsJson({{0, {4.0f, 1.0f}}, {1, {-3, -0.69f}}, {8, kAside}}) +
                    R"(,"shots":[{"aimAt":[5.44,2.04],"power":0.3}]})");
    EXPECT_TRUE(p.has(R"({"ball":0,"event":"pot","pocket":3})")) << p.lines;
    EXPECT_TRUE(p.has(R"({"event":"foul","text":"You poted cue ball"})")) << p.lines;
    EXPECT_TRUE(p.has(R"({"ball":0,"position":[0.0,-0.69],"potted":false})")) << p.lines;
    EXPECT_EQ(p.lastTurn(), R"({"cueBallInHand":true,"event":"turn","player":2})");
}

// One row of the foul table: player 1 shoots, and the turn must go to player 2.
struct FoulCase {
    const char* name;
    std::string scenario;
    const char* foul;  // empty: the turn passes without a message
};

class RefereeFouls : public ::testing::TestWithParam<FoulCase> {};

TEST_P(RefereeFouls, TurnPassesWithTheCueBallInHand) {
    Played p = play(GetParam().scenario);
    EXPECT_EQ(p.exitCode, 0) << p.lines;
    // Reads the first character, so an empty text selects the branch that expects no foul line.
    // The pointer must therefore never be null.
    if (*GetParam().foul)
        EXPECT_TRUE(p.has(std::string(R"({"event":"foul","text":")") + GetParam().foul + "\"}")) << p.lines;
    else
        EXPECT_FALSE(p.has("\"foul\"")) << p.lines;
    EXPECT_EQ(p.lastTurn(), R"({"cueBallInHand":true,"event":"turn","player":2})") << p.lines;
}

// Each row breaks one rule. In WrongFirstContact player 1 owns the solids but hits the 9; in
// NoContact the shot goes straight down, away from both balls; in NoCushionAfterContact a power of
// 0.04 is too weak to reach a cushion. The last two rows pass the turn silently: nothing is
// potted, or ball 1 drops into pocket 3 while pocket 1 was called. The row names become test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    DecisionTable, RefereeFouls,
    ::testing::Values(
        FoulCase{"WrongFirstContact",
                 "{" + groupsState() + ",\"balls\":" +
                     ballsJson({{0, {-1, -0.69f}}, {9, {1, -0.69f}}, {1, kAside2}, {8, kAside}}) +
                     R"(,"shots":[{"aimAt":[1,-0.69],"power":0.3}]})",
                 "You failed to hit solid ball"},
        FoulCase{"NoContact",
                 R"({"state":{"ballsStriked":true},"balls":)" +
                     ballsJson({{0, {-2, -0.69f}}, {1, {3, 1.2f}}, {8, kAside2}}) +
                     R"(,"shots":[{"angle":-90,"power":0.3}]})",
                 "Cue ball didn't strike another ball"},
        FoulCase{"NoCushionAfterContact",
                 R"({"state":{"ballsStriked":true},"balls":)" +
                     ballsJson({{0, {0, -0.69f}}, {1, {0.5f, -0.69f}}, {8, kAside}}) +
                     R"(,"shots":[{"aimAt":[0.5,-0.69],"power":0.04}]})",
                 "No balls hit the ray after first contact"},
        FoulCase{"NoValidPot",
                 R"({"state":{"ballsStriked":true},"balls":)" +
                     ballsJson({{0, {0, -0.69f}}, {1, {3, -0.69f}}, {8, kAside}}) +
                     R"(,"shots":[{"aimAt":[3,-0.69],"power":0.5}]})",
                 ""},
        FoulCase{"OwnBallInAnotherPocketThanCalled",
                 straightPot(4, groupsState(), {{8, kAside}, {2, kAside2}}, 1, R"(,"callPocket":1)"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchScenario, ValidPotContinues) {
    Played p = play(straightPot(0, R"("state":{"ballsStriked":true})", {{8, kAside}, {2, kAside2}}, 1));
    EXPECT_TRUE(p.has(R"({"ball":1,"event":"pot","pocket":3})")) << p.lines;
    EXPECT_EQ(p.lastTurn(), R"({"cueBallInHand":false,"event":"turn","player":1})");
}

// The counterpart of OwnBallInAnotherPocketThanCalled: the table, balls and shot are the same, and
// only the called pocket differs, 3 instead of 1.
TEST(MatchScenario, OwnBallInTheCalledPocketContinuesAtTableFour) {
    Played p = play(straightPot(4, groupsState(), {{8, kAside}, {2, kAside2}}, 1, R"(,"callPocket":3)"));
    EXPECT_TRUE(p.has(R"({"ball":1,"event":"pot","pocket":3})")) << p.lines;
    EXPECT_EQ(p.lastTurn(), R"({"cueBallInHand":false,"event":"turn","player":1})");
}

// A shot that pots the 8, with the player number the banner must then name.
struct EightCase {
    const char* name;
    std::string scenario;
    int winner;
};

class EightBall : public ::testing::TestWithParam<EightCase> {};

// The pot is checked first, so that a shot missing the pocket is not mistaken for a wrong decision
// about the winner.
TEST_P(EightBall, DecidesTheMatch) {
    Played p = play(GetParam().scenario);
    EXPECT_TRUE(p.has(R"({"ball":8,"event":"pot","pocket":3})")) << p.lines;
    EXPECT_TRUE(p.has("{\"event\":\"banner\",\"winner\":" + std::to_string(GetParam().winner) + "}")) << p.lines;
}

// The cue ball, the 9 and the 8 in one line to the top-right pocket: the 9 is hit first.
std::string eightThroughNine() {
    // Distances from the pocket are 1.1 for the 8, 1.6 for the 9 and 2.2 for the cue ball. All
    // other balls are potted, so player 1's solids are gone and the 8 is the ball to hit; touching
    // the 9 first is the foul.
    std::map<int, Vector3> balls{{8, onLine(3, 1.1f)}, {9, onLine(3, 1.6f)}, {0, onLine(3, 2.2f)}};
    return "{" + groupsState() + ",\"balls\":" + ballsJson(balls) + ",\"shots\":[{\"aimAt\":" + point(balls[9]) +
           ",\"power\":0.5}]}";
}

// The balls left on the table decide the first two rows: with the 1 still there, player 1's group
// is not cleared and player 2 wins; with only the 9 there, the solids are gone and player 1 wins.
// At tables 2 and 4 the 8 drops into pocket 3 each time, so calling 3 wins and calling 1 loses.
INSTANTIATE_TEST_SUITE_P(
    DecisionTable, EightBall,
    ::testing::Values(EightCase{"EarlyLoses", straightPot(0, groupsState(), {{1, kAside}}, 8), 2},
                      EightCase{"AfterTheGroupIsClearedWins", straightPot(0, groupsState(), {{9, kAside}}, 8), 1},
                      EightCase{"WithAFoulLoses", eightThroughNine(), 2},
                      EightCase{"InTheCalledPocketWinsAtTableTwo",
                                straightPot(2, groupsState(), {{9, kAside}}, 8, R"(,"callPocket":3)"), 1},
                      EightCase{"InAnotherPocketLosesAtTableTwo",
                                straightPot(2, groupsState(), {{9, kAside}}, 8, R"(,"callPocket":1)"), 2},
                      EightCase{"InTheCalledPocketWinsAtTableFour",
                                straightPot(4, groupsState(), {{9, kAside}}, 8, R"(,"callPocket":3)"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchScenario, EightWithAFoulNamesTheFoul) {
    Played p = play(eightThroughNine());
    EXPECT_TRUE(p.has(R"({"event":"foul","text":"You failed to hit 8 ball"})")) << p.lines;
}

TEST(MatchScenario, ABallPutWhereTheRackStandsIsRefusedBeforeAnyShot) {
    // Passing false leaves balls 1 to 15 out of the JSON instead of potting them, so they stand in
    // the rack and the cue ball lands on its apex.
    const std::string json = "{\"balls\":" + ballsJson({{0, layout::kRackApex}}, false) +
                             R"(,"shots":[{"angle":0,"power":0.5}]})";
    ScenarioParse parsed = parseScenario(json);
    ASSERT_TRUE(parsed.scenario) << parsed.error;
    std::ostringstream out, err;
    // The text parses correctly; the refusal comes from playScenario. Separate streams show that
    // the reason goes to the error stream and that no strike was reported.
    EXPECT_EQ(playScenario(*parsed.scenario, out, err), kScenarioRefused);
    EXPECT_NE(err.str().find("balls.0: overlaps ball"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("\"strike\""), std::string::npos) << out.str();
}

TEST(MatchScenario, AnErrorDuringTheRunEndsItWithAFailure) {
    // A shot still rolling when its time is up.
    Played p = play("{\"secondsPerShot\":0.2,\"balls\":" + ballsJson({{0, kAside}, {1, kAside2}}) +
                    R"(,"shots":[{"angle":0,"power":1}]})");
    EXPECT_EQ(p.exitCode, kRunFailed) << p.lines;
    EXPECT_TRUE(p.has(R"("event":"error")")) << p.lines;
}

// The number in DemoSettings is the seed.
TEST(MatchDemo, AWholeOfflineMatchReachesTheBanner) {
    engine::Engine engine;
    engine::addEngineSystems(engine, engine::EngineSetup{});
    std::ostringstream out;
    EXPECT_EQ(playDemo(engine, DemoSettings{3}, out).exitCode, 0) << out.str();
    EXPECT_NE(out.str().find("\"event\":\"banner\""), std::string::npos);
    EXPECT_NE(out.str().find("\"event\":\"balls\""), std::string::npos);
}

// Once the potted cue ball, falling, touched a ball resting at the pocket's mouth: that counted as
// the first contact, the cue ball stayed in the pocket, and no later shot could be played.
TEST(MatchDemo, APottedCueBallTouchingABallAtThePocketsMouthStillComesBack) {
    engine::Engine engine;
    engine::addEngineSystems(engine, engine::EngineSetup{});
    std::ostringstream out;
    // A match that reaches the banner with exit code 0 shows that shots remained playable after
    // the cue ball was potted.
    EXPECT_EQ(playDemo(engine, DemoSettings{.seed = 5, .computerLevel = 1, .demoLevel = 3}, out).exitCode, 0) << out.str();
    EXPECT_NE(out.str().find("\"event\":\"banner\""), std::string::npos);
}

}  // namespace
}  // namespace pool::game
