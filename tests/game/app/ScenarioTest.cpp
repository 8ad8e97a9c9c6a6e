/*
 * Gives scenario JSON to the parser as text, as a file path and through the command, and checks
 * what is accepted and how a refusal reads. A parse returns a scenario and an error text together;
 * the scenario is unset after a refusal, so a test checks it before reading through it. For bad
 * content the error has to begin with the path of the offending field, such as shots[0].power. The
 * command test sits one layer higher and looks for the same path in the error stream, beside the
 * exit code.
 */
#include "game/app/Scenario.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

TEST(Scenario, ReadsEveryPart) {
    auto parsed = parseScenario(R"({
        "table": 4, "seed": 7,
        "balls": {"0": [-3, -0.69], "8": [4.9, 1.7], "3": "potted"},
        "state": {"ballsStriked": true, "playersHaveTypes": true, "offlinePlayer1OwnSolid": false,
                  "offlinePlayerTurn": 2, "hasCueInHand": false},
        "shots": [{"angle": 30, "power": 1, "spin": [0, -1.2], "callPocket": 3},
                  {"aimAt": [4.9, 1.7]}]
    })");
    // This must be an ASSERT, since the next line dereferences the scenario.
    ASSERT_TRUE(parsed.scenario) << parsed.error;
    const Scenario& s = *parsed.scenario;
    EXPECT_EQ(s.table, 4);
    EXPECT_EQ(*s.seed, 7u);
    // given and potted are separate: ball 0 has a position, ball 3 is given as potted, and ball 5,
    // which the text leaves out, is not given at all.
    EXPECT_TRUE(s.balls[0].given && !s.balls[0].potted);
    EXPECT_FLOAT_EQ(s.balls[8].position.x, 4.9f);
    EXPECT_TRUE(s.balls[3].potted);
    EXPECT_FALSE(s.balls[5].given);
    EXPECT_EQ(*s.state.offlinePlayerTurn, 2);
    EXPECT_FALSE(*s.state.offlinePlayer1OwnSolid);
    ASSERT_EQ(s.shots.size(), 2u);
    EXPECT_FLOAT_EQ(*s.shots[0].angle, 30);
    EXPECT_EQ(*s.shots[0].callPocket, 3);
    EXPECT_FLOAT_EQ(s.shots[0].spin.y, -1.2f);
    // The second shot names no power, so this is the default.
    EXPECT_FLOAT_EQ(s.shots[1].power, 0.5f);
    EXPECT_TRUE(s.shots[1].aimAt);
}

TEST(Scenario, RefusalsNameTheField) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {"[1]", "scenario"},
        {"{", "scenario"},
        {R"({"table": 1})", "shots"},
        {R"({"shots": [], "tabel": 1})", "tabel"},
        {R"({"shots": [{"power": 0.5}]})", "shots[0]"},
        {R"({"shots": [{"angle": 1, "power": 2}]})", "shots[0].power"},
        {R"({"shots": [{"angle": "left"}]})", "shots[0].angle"},
        {R"({"shots": [{"angle": 1, "callPocket": 7}]})", "shots[0].callPocket"},
        {R"({"shots": [], "balls": {"16": [0, 0]}})", "balls.16"},
        {R"({"shots": [], "balls": {"0": "potted"}})", "balls.0"},
        {R"({"shots": [], "balls": {"4": [1]}})", "balls.4"},
        {R"({"shots": [], "state": {"offlinePlayerTurn": 3}})", "state.offlinePlayerTurn"},
        {R"({"shots": [], "state": {"hasCueInHand": 1}})", "state.hasCueInHand"},
        // Numbers the match cannot play: 1e39 is infinity as a float.
        {R"({"shots": [{"angle": 1e39}]})", "shots[0].angle"},
        {R"({"shots": [{"angle": -1e39}]})", "shots[0].angle"},
        {R"({"shots": [{"angle": 100000}]})", "shots[0].angle"},
        {R"({"shots": [{"aimAt": [1e39, 0]}]})", "shots[0].aimAt[0]"},
        {R"({"shots": [{"aimAt": [0, -500]}]})", "shots[0].aimAt[1]"},
        {R"({"shots": [{"angle": 0, "spin": [1e39, 0]}]})", "shots[0].spin[0]"},
        {R"({"shots": [{"angle": 0, "spin": [0, 40]}]})", "shots[0].spin[1]"},
        {R"({"shots": [{"angle": 0, "power": 1e39}]})", "shots[0].power"},
        {R"({"shots": [{"angle": 0, "placeCueBall": [1e39, 0]}]})", "shots[0].placeCueBall[0]"},
        {R"({"shots": [{"angle": 0, "placeCueBall": [0, 3.5]}]})", "shots[0].placeCueBall[1]"},
        // Balls off the cloth, or overlapping another given ball.
        {R"({"shots": [], "balls": {"3": [1e39, 0]}})", "balls.3[0]"},
        {R"({"shots": [], "balls": {"3": [9, 0]}})", "balls.3[0]"},
        {R"({"shots": [], "balls": {"0": [0, -3.2]}})", "balls.0[1]"},
        {R"({"shots": [], "balls": {"1": [0, 0], "2": [0.2, 0]}})", "balls.2"},
        {R"({"shots": [], "balls": {"0": [1, 1], "15": [1, 1]}})", "balls.15"},
        // A table that does not exist; a time per shot or a number of shots past any real run.
        {R"({"shots": [], "table": 10})", "table"},
        {R"({"shots": [], "table": -1})", "table"},
        {R"({"shots": [], "secondsPerShot": 1e30})", "secondsPerShot"},
        {R"({"shots": [], "secondsPerShot": 0})", "secondsPerShot"},
        {R"({"shots": [], "seed": 1e39})", "seed"},
    };
    for (const auto& c : cases) {
        auto parsed = parseScenario(c.json);
        EXPECT_FALSE(parsed.scenario) << c.json;
        // rfind with position 0 matches at the very start or nowhere, so this is a prefix test.
        // The expected shots[0] would therefore also accept a longer path such as shots[0].angle.
        EXPECT_EQ(parsed.error.rfind(c.field, 0), 0u) << c.json << " -> " << parsed.error;
    }
}

// The accepted side of the limits above: centres 0.36 apart pass where 0.2 is refused, a y of
// -3.097 passes where -3.2 is refused, and table 9 passes where 10 is refused.
TEST(Scenario, BallsTouchingAndAtTheCushionsArePlayable) {
    auto parsed = parseScenario(
        R"({"shots": [], "table": 9, "balls": {"1": [0, 0], "2": [0.36, 0], "3": [-5.165, -3.097]}})");
    EXPECT_TRUE(parsed.scenario) << parsed.error;
}

TEST(Scenario, ATableOfMoreShotsThanAnyRunIsRefused) {
    std::string shots;
    // Each shot is valid alone, so it is their number, 1001, that must cause the refusal.
    for (int i = 0; i < 1001; ++i) shots += std::string(i ? "," : "") + R"({"angle": 0})";
    auto parsed = parseScenario(R"({"shots": [)" + shots + "]}");
    EXPECT_FALSE(parsed.scenario);
    EXPECT_EQ(parsed.error.rfind("shots", 0), 0u) << parsed.error;
}

TEST(Scenario, MissingFileIsRefused) {
    // The path is relative to the working directory, and no test here creates it.
    auto parsed = loadScenarioFile("no/such/scenario.json");
    EXPECT_FALSE(parsed.scenario);
    EXPECT_NE(parsed.error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace pool::game

#include "game/app/ScenarioCommand.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pool::game {
namespace {

// A spin of one number is well-formed JSON, so the refusal has to come from the check of the field
// and not from the JSON parser.
TEST(ScenarioCommand, AMalformedFileExitsWithTwoNamingTheField) {
    const auto path = std::filesystem::temp_directory_path() / "pool_bad_scenario_test.json";
    // The temporary stream closes at the end of this statement, so the command opens a finished
    // file.
    std::ofstream(path) << R"({"shots": [{"angle": 10, "spin": [1]}]})";
    std::ostringstream out, err;
    EXPECT_EQ(runScenarioCommand(path.string(), out, err), kScenarioRefused);
    EXPECT_NE(err.str().find("shots[0].spin"), std::string::npos) << err.str();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace pool::game
