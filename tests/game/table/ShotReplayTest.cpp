/*
 * Covers both ends of sending a shot: the sender decides on which steps ball states go out, and
 * the replay buffers the arrays it receives and plays them back at the same pace. A replay is
 * driven in order: a strike, enough arrays to start it, then one call per step until the buffer is
 * empty.
 */
#include "game/table/ShotReplay.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

// The same x in the 48 entries lets a test tell from front().x which array was applied.
BallStates statesTagged(float tag) { return BallStates(48, engine::Vector3{tag, 0, 0}); }

TEST(ShotReplay, SenderSendsEverySixteenSteps) {
    BallStateSender sender;
    std::vector<int> sentAt;
    for (int step = 0; step < 40; ++step)
        if (sender.step(true, true)) sentAt.push_back(step);
    EXPECT_EQ(sentAt, (std::vector<int>{0, 16, 32}));
    sender.afterHandOff();
    int until = 0;
    while (!sender.step(true, true)) ++until;
    EXPECT_EQ(until, 15);  // 2..15, 0, then 1
    BallStateSender idle;
    // A fresh sender sends on its first step when both flags are true, so the false first flag is
    // what holds it back.
    EXPECT_FALSE(idle.step(false, true));
}

TEST(ShotReplay, TheTwentiethArrayStartsTheReplay) {
    ShotReplay replay;
    replay.onStrike({1, 0, 0}, {0, 0, 0});
    for (int i = 1; i < ShotReplay::kArraysBeforeReplay; ++i) EXPECT_FALSE(replay.onBallStates(statesTagged(i)));
    EXPECT_FALSE(replay.running());
    EXPECT_TRUE(replay.onBallStates(statesTagged(20)));
    EXPECT_TRUE(replay.running());
}

TEST(ShotReplay, OneArrayIsAppliedEverySixteenSteps) {
    ShotReplay replay;
    replay.onStrike({1, 0, 0}, {0, 0, 0});
    for (int i = 1; i <= 20; ++i) replay.onBallStates(statesTagged(i));
    EXPECT_TRUE(replay.step(false).playStrikeSound);  // the first step only plays the strike
    std::vector<float> applied;
    std::vector<int> at;
    // 48 steps are three periods of 16, hence three arrays, taken in order of arrival.
    for (int step = 0; step < 48; ++step) {
        auto s = replay.step(false);
        if (s.apply) {
            applied.push_back(s.apply->front().x);
            at.push_back(step);
        }
    }
    EXPECT_EQ(applied, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(at[1] - at[0], 16);
}

TEST(ShotReplay, ReplayStopsWhenTheBufferRunsDry) {
    ShotReplay replay;
    replay.onStrike({}, {});
    for (int i = 1; i <= 20; ++i) replay.onBallStates(statesTagged(i));
    replay.onFinalStates(statesTagged(99));
    int appliedCount = 0;
    // The 480 steps exceed the 21 * 16 = 336 needed, so the bound only stops a replay that never
    // ends.
    for (int step = 0; step < 16 * 30 && replay.running(); ++step)
        if (replay.step(false).apply) ++appliedCount;
    EXPECT_EQ(appliedCount, 21);
    EXPECT_FALSE(replay.running());
}

TEST(ShotReplay, ANewStrikeEmptiesTheBuffer) {
    ShotReplay replay;
    replay.onBallStates(statesTagged(1));
    replay.onStrike({}, {});
    EXPECT_EQ(replay.buffered(), 0u);
}

}  // namespace
}  // namespace pool::game
