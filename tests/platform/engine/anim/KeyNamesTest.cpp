// The keyboard's keys and the animation's keyframes live in one namespace; a screen that both
// reads keys and animates must be able to include both headers.
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/input/Key.h"

#include <gtest/gtest.h>

namespace pool::engine {
namespace {

TEST(KeyNamesTest, KeyboardKeysAndKeyframesLiveSideBySide) {
    Keyframe<float> frame{0.5f, 1.0f};
    Key key = Key::Escape;
    EXPECT_EQ(frame.ease, Ease::Linear);
    EXPECT_NE(key, Key::Other);
}

}  // namespace
}  // namespace pool::engine
