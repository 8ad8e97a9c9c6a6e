/*
 * Checks the exact text that MatchReport writes to a stream: one JSON object per call, each ended
 * by a newline, with its keys in alphabetical order and quotes in texts escaped.
 */
#include "game/app/MatchReport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pool::game {
namespace {

TEST(MatchReport, OneJsonObjectPerLine) {
    std::ostringstream out;
    MatchReport report(out);
    report.pot(8, 3);
    report.message("You poted cue ball");
    report.turn(2, true);
    // Positions keep x and y only, rounded to three decimals, so 1.23456 becomes 1.235; the potted
    // ball gets no position at all.
    report.balls({{0, false, {1.23456f, -0.5f, -0.24f}}, {8, true, {}}});
    EXPECT_EQ(out.str(),
              "{\"ball\":8,\"event\":\"pot\",\"pocket\":3}\n"
              "{\"event\":\"message\",\"text\":\"You poted cue ball\"}\n"
              "{\"cueBallInHand\":true,\"event\":\"turn\",\"player\":2}\n"
              "{\"balls\":[{\"ball\":0,\"position\":[1.235,-0.5],\"potted\":false},{\"ball\":8,\"potted\":true}],"
              "\"event\":\"balls\"}\n");
}

TEST(MatchReport, TextsAreEscaped) {
    std::ostringstream out;
    MatchReport(out).message("Player 2 \"turn\"");
    EXPECT_EQ(out.str(), "{\"event\":\"message\",\"text\":\"Player 2 \\\"turn\\\"\"}\n");
}

}  // namespace
}  // namespace pool::game
