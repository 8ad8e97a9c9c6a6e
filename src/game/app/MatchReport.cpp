/*
 * Turns each match event into a compact JSON object on a line of its own, tagged by an "event"
 * key. The public methods build the object and hand its text to one private writer, which alone
 * touches the stream. Nothing is buffered between calls, so the output order is the call order.
 * The only state that changes is the error count.
 */
#include "game/app/MatchReport.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace pool::game {

using nlohmann::json;

namespace {
// Positions are printed to the millimetre of the table's units, so runs compare as text.
double rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
}  // namespace

// Flushes after each line, so a reader follows the match live and lines already written survive if
// the process stops abruptly.
void MatchReport::line(const std::string& text) { *out_ << text << '\n' << std::flush; }

// Spin goes out as a two-number array of x and y; z is dropped.
void MatchReport::strike(int player, int steps, float angleDegrees, engine::Vector3 spin) {
    line(json{{"event", "strike"}, {"player", player}, {"steps", steps}, {"angle", rounded(angleDegrees)},
              {"spin", {rounded(spin.x), rounded(spin.y)}}}
             .dump());
}

void MatchReport::firstContact(int ball) { line(json{{"event", "firstContact"}, {"ball", ball}}.dump()); }

void MatchReport::cushions(int count) { line(json{{"event", "cushions"}, {"count", count}}.dump()); }

void MatchReport::pot(int ball, int pocket) {
    line(json{{"event", "pot"}, {"ball", ball}, {"pocket", pocket}}.dump());
}

// The caller raises SIGSTOP straight after this, so the line must be flushed by then.
void MatchReport::frozen() { line(json{{"event", "frozen"}}.dump()); }

// The text must be valid UTF-8, because dump() throws on anything else.
void MatchReport::message(const std::string& text) { line(json{{"event", "message"}, {"text", text}}.dump()); }

void MatchReport::foul(const std::string& text) { line(json{{"event", "foul"}, {"text", text}}.dump()); }

void MatchReport::turn(int player, bool cueBallInHand) {
    line(json{{"event", "turn"}, {"player", player}, {"cueBallInHand", cueBallInHand}}.dump());
}

void MatchReport::groups(int player, bool solids) {
    line(json{{"event", "groups"}, {"player", player}, {"group", solids ? "solids" : "stripes"}}.dump());
}

void MatchReport::banner(int winner) { line(json{{"event", "banner"}, {"winner", winner}}.dump()); }

void MatchReport::balls(const std::vector<ReportedBall>& balls) {
    // Starting from an explicit array makes an empty list print as [] and not null.
    json list = json::array();
    for (const auto& b : balls) {
        json entry{{"ball", b.number}, {"potted", b.potted}};
        // A potted ball has no "position" key, so readers must check "potted" first.
        if (!b.potted) entry["position"] = {rounded(b.position.x), rounded(b.position.y)};
        list.push_back(entry);
    }
    line(json{{"event", "balls"}, {"balls", list}}.dump());
}

void MatchReport::finePositions(const char* event, const std::vector<ReportedBall>& balls) {
    // Five decimals instead of three: 1.234567 prints as 1.23457 here but as 1.235 through
    // rounded().
    auto fine = [](float v) { return std::round(static_cast<double>(v) * 1e5) / 1e5; };
    json list = json::array();
    for (const auto& b : balls) {
        json entry{{"ball", b.number}, {"potted", b.potted}};
        if (!b.potted) entry["position"] = {fine(b.position.x), fine(b.position.y)};
        list.push_back(entry);
    }
    line(json{{"event", event}, {"balls", list}}.dump());
}

void MatchReport::rest(const std::vector<ReportedBall>& balls) { finePositions("rest", balls); }

void MatchReport::rack(const std::vector<ReportedBall>& balls) { finePositions("rack", balls); }

void MatchReport::match(int table, int player, int coins) {
    line(json{{"event", "match"}, {"table", table}, {"player", player}, {"coins", coins}}.dump());
}

void MatchReport::link(const std::string& state) { line(json{{"event", "link"}, {"state", state}}.dump()); }

void MatchReport::result(bool won, int coins) {
    line(json{{"event", "result"}, {"won", won}, {"coins", coins}}.dump());
}

void MatchReport::error(const std::string& text) {
    // Counted before writing, so the error still registers if dump() throws.
    ++errors_;
    line(json{{"event", "error"}, {"text", text}}.dump());
}

}  // namespace pool::game
