/*
 * Turns JSON text into a Scenario, or into one line saying which field was refused and why. The
 * readers work from the root object down and carry the path of the field they are in, so the first
 * bad value throws a FieldError naming its exact place. parseScenario is where that error is
 * caught and becomes ScenarioParse::error, and no half-filled scenario gets out. Fields left out
 * keep the defaults of the structs, except `shots`, which must be given.
 */
#include "game/app/Scenario.h"

#include "game/assets/TablePictures.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/table/StrikeMath.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pool::game {

using nlohmann::json;

namespace {

// A refusal that names the field at fault.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Joins path and reason, as in "shots[2].power: must be a number". Since it does not return, the
// code after a failed check can rely on the condition it tested.
[[noreturn]] void refuse(const std::string& field, const std::string& why) { throw FieldError(field + ": " + why); }

// Refuses a misspelt key, which would otherwise leave its field at the default without a word.
// `where` is empty for the root, so a key there is named alone, and one inside `state` as
// "state.key".
void requireKnownKeys(const json& object, const std::string& where, std::initializer_list<const char*> known) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) refuse(where.empty() ? it.key() : where + "." + it.key(), "unknown field");
    }
}

bool readBool(const json& v, const std::string& field) {
    if (!v.is_boolean()) refuse(field, "must be true or false");
    return v.get<bool>();
}

// A number the match can play: finite (JSON's 1e39 would be infinity as a float) and in range.
float readNumber(const json& v, const std::string& field, double lo, double hi) {
    if (!v.is_number()) refuse(field, "must be a number");
    const double n = v.get<double>();
    // The range is tested on the double, before narrowing: 1e39 is finite here and falls to the
    // upper limit. Both ends of the range are allowed.
    if (!std::isfinite(n) || n < lo || n > hi)
        refuse(field, fmt::format("must be from {} to {}", lo, hi));
    return static_cast<float>(n);
}

int readInt(const json& v, const std::string& field, int lo, int hi) {
    // The JSON type decides, not the value: 3 passes, 3.0 is refused.
    if (!v.is_number_integer()) refuse(field, "must be an integer");
    // Read wide so that a large value meets the range check intact; 4294967297 would become 1 in a
    // 32-bit int and pass.
    const auto n = v.get<long long>();
    if (n < lo || n > hi) refuse(field, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(n);
}

// Bounds of a point, both ends included.
struct Area {
    float minX, maxX, minY, maxY;
};

// Checks each coordinate against its own side of the area and names it by index, so a bad y of
// ball 3 is reported as "balls.3[1]". The z is 0, the plane of the table.
engine::Vector3 readPoint(const json& v, const std::string& field, const Area& area) {
    if (!v.is_array() || v.size() != 2) refuse(field, "must be [x, y]");
    return {readNumber(v[0], field + "[0]", area.minX, area.maxX), readNumber(v[1], field + "[1]", area.minY, area.maxY),
            0};
}

// Where a ball's centre can stand: on the cloth, a radius inside the cushions.
constexpr Area kCloth{kPlacementMinX, kPlacementMaxXAfterBreak, kPlacementMinY, kPlacementMaxY};
// Where an aim point may lie: the table and a margin around it (a point on the rail, say).
constexpr float kAimMargin = 5;
constexpr Area kAimArea{layout::kCushionLeft - kAimMargin, layout::kCushionRight + kAimMargin,
                        layout::kCushionBottom - kAimMargin, layout::kCushionTop + kAimMargin};
// The spin marker's offset: past the selector's edge it is held there, far past it is a mistake.
constexpr float kSpinLimit = 2 * kSpinRadius;
constexpr Area kSpinArea{-kSpinLimit, kSpinLimit, -kSpinLimit, kSpinLimit};
constexpr double kAngleLimit = 720;        // degrees either way
constexpr double kSecondsPerShotLimit = 3600;
constexpr std::size_t kShotLimit = 1000;

// Two balls given on the table may not overlap.
void refuseOverlaps(const Scenario& s) {
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b) {
            // Each pair is met once with a < b, so the higher number is the one named at fault.
            // Balls left to the rack or potted have no point of their own here and are passed
            // over.
            const ScenarioBall &p = s.balls[a], &q = s.balls[b];
            if (!p.given || !q.given || p.potted || q.potted) continue;
            if (engine::Vector3::distance(p.position, q.position) < kOverlapDistance)
                refuse("balls." + std::to_string(b), "overlaps ball " + std::to_string(a));
        }
}

// Fills the entries of the balls listed and marks them `given`; the others keep `given` false,
// which leaves them to the rack.
void readBalls(const json& balls, Scenario& s) {
    if (!balls.is_object()) refuse("balls", "must be an object keyed by ball number");
    for (auto it = balls.begin(); it != balls.end(); ++it) {
        const std::string field = "balls." + it.key();
        int number = -1;
        try {
            // std::stoi stops at the first character that is not a digit, so "7a" yields 7 with
            // `used` 1 against a length of 2 and is turned back to -1. A key with no number, or
            // one too large for an int, throws and leaves the -1 set above.
            std::size_t used = 0;
            number = std::stoi(it.key(), &used);
            if (used != it.key().size()) number = -1;
        } catch (const std::exception&) {
        }
        if (number < 0 || number > 15) refuse(field, "ball numbers are 0 (the cue ball) to 15");
        ScenarioBall& ball = s.balls[number];
        ball.given = true;
        if (it->is_string()) {
            if (it->get<std::string>() != "potted") refuse(field, "must be [x, y] or \"potted\"");
            if (number == 0) refuse(field, "the cue ball cannot start potted");
            ball.potted = true;
        } else {
            ball.position = readPoint(*it, field, kCloth);
        }
    }
}

void readState(const json& state, Scenario& s) {
    if (!state.is_object()) refuse("state", "must be an object");
    requireKnownKeys(state, "state",
                     {"ballsStriked", "playersHaveTypes", "offlinePlayer1OwnSolid", "offlinePlayerTurn", "hasCueInHand"});
    // Leaves the optional empty when the key is absent, which is how a field not given differs
    // from one given as false.
    auto flag = [&](const char* key, std::optional<bool>& out) {
        if (state.contains(key)) out = readBool(state[key], std::string("state.") + key);
    };
    flag("ballsStriked", s.state.ballsStriked);
    flag("playersHaveTypes", s.state.playersHaveTypes);
    flag("offlinePlayer1OwnSolid", s.state.offlinePlayer1OwnSolid);
    flag("hasCueInHand", s.state.hasCueInHand);
    if (state.contains("offlinePlayerTurn"))
        s.state.offlinePlayerTurn = readInt(state["offlinePlayerTurn"], "state.offlinePlayerTurn", 1, 2);
}

ScenarioShot readShot(const json& shot, const std::string& field) {
    if (!shot.is_object()) refuse(field, "must be an object");
    requireKnownKeys(shot, field, {"angle", "aimAt", "power", "spin", "callPocket", "placeCueBall"});
    ScenarioShot s;
    if (shot.contains("angle")) s.angle = readNumber(shot["angle"], field + ".angle", -kAngleLimit, kAngleLimit);
    if (shot.contains("aimAt")) s.aimAt = readPoint(shot["aimAt"], field + ".aimAt", kAimArea);
    // Equal answers mean both were given or neither was, and each case is refused: a shot needs
    // one source for its direction.
    if (s.angle.has_value() == s.aimAt.has_value()) refuse(field, "give exactly one of angle and aimAt");
    if (shot.contains("power")) s.power = readNumber(shot["power"], field + ".power", 0, 1);
    if (shot.contains("spin")) s.spin = readPoint(shot["spin"], field + ".spin", kSpinArea);
    if (shot.contains("callPocket")) s.callPocket = readInt(shot["callPocket"], field + ".callPocket", 1, 6);
    if (shot.contains("placeCueBall"))
        s.placeCueBall = readPoint(shot["placeCueBall"], field + ".placeCueBall", kCloth);
    return s;
}

// Reads the whole scenario, or throws FieldError at the first field that does not fit.
Scenario readScenario(const json& root) {
    if (!root.is_object()) refuse("scenario", "must be a JSON object");
    requireKnownKeys(root, "", {"table", "seed", "balls", "state", "shots", "secondsPerShot"});
    Scenario s;
    // The last valid index is one below the number of tables, so the limit follows the assets.
    if (root.contains("table")) s.table = readInt(root["table"], "table", 0, assets::tableCount() - 1);
    if (root.contains("seed"))
        s.seed = static_cast<std::uint32_t>(readInt(root["seed"], "seed", 0, 2147483647));
    if (root.contains("balls")) {
        readBalls(root["balls"], s);
        // Waits until every ball is read, because the JSON object hands out its keys in string
        // order: "10" comes before "2".
        refuseOverlaps(s);
    }
    if (root.contains("state")) readState(root["state"], s);
    if (root.contains("secondsPerShot")) {
        s.secondsPerShot = readNumber(root["secondsPerShot"], "secondsPerShot", 0, kSecondsPerShotLimit);
        // The range above includes 0, and a tiny value such as 1e-50 becomes 0 when narrowed to
        // float; this test on the float refuses both.
        if (s.secondsPerShot <= 0) refuse("secondsPerShot", "must be positive");
    }
    // The key is required, but an empty array passes and gives a scenario without shots.
    if (!root.contains("shots")) refuse("shots", "missing");
    const json& shots = root["shots"];
    if (!shots.is_array()) refuse("shots", "must be an array");
    if (shots.size() > kShotLimit) refuse("shots", "at most " + std::to_string(kShotLimit) + " shots");
    for (std::size_t i = 0; i < shots.size(); ++i) s.shots.push_back(readShot(shots[i], "shots[" + std::to_string(i) + "]"));
    return s;
}

}  // namespace

ScenarioParse parseScenario(const std::string& jsonText) {
    ScenarioParse result;
    // With `false` as the last argument bad JSON does not throw; it gives a discarded value,
    // tested next.
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        result.error = "scenario: not valid JSON";
        return result;
    }
    try {
        // Assigned once readScenario has returned, so after a refusal `scenario` stays empty and
        // `error` holds the reason. Exceptions of other types pass on to the caller.
        result.scenario = readScenario(root);
    } catch (const FieldError& e) {
        result.error = e.what();
    }
    return result;
}

// A file that cannot be opened is reported the same way as a bad field, so callers have one result
// to test.
ScenarioParse loadScenarioFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {std::nullopt, "scenario: cannot read the file " + path};
    std::stringstream text;
    text << in.rdbuf();
    return parseScenario(text.str());
}

}  // namespace pool::game
