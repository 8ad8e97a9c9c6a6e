/*
 * Checks how AudioClip takes in float and 16-bit samples: the conversion to PCM, the length that
 * follows from frames and rate, and the shapes it turns down.
 */
#include "platform/engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace pool::engine {
namespace {

TEST(AudioClipTest, FloatSamplesBecomeClampedSixteenBitPcm) {
    const std::vector<float> samples = {
        0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -7.0f, std::numeric_limits<float>::quiet_NaN(), -0.5f};
    auto clip = AudioClip::fromFloat(samples, 2, 22050, "test");
    ASSERT_TRUE(clip);
    // Both signs scale by 32767, so -1 becomes -32767, and 0.5 gives 16383.5, rounded to 16384.
    // Values beyond 1 are clamped, and NaN turns into silence.
    EXPECT_EQ(clip->samples(),
              (std::vector<std::int16_t>{0, 32767, -32767, 16384, 32767, -32767, 0, -16384}));
    // A frame holds one sample for each channel: 8 samples in stereo are 4 frames.
    EXPECT_EQ(clip->frames(), 4u);
    EXPECT_DOUBLE_EQ(clip->length(), 4.0 / 22050);
    EXPECT_EQ(clip->name(), "test");
}

TEST(AudioClipTest, LengthFollowsFramesAndRate) {
    std::vector<std::int16_t> half(22050, 100);
    auto mono = AudioClip::fromInt16(half, 1, 44100);
    auto stereo = AudioClip::fromInt16(half, 2, 44100);
    ASSERT_TRUE(mono && stereo);
    EXPECT_DOUBLE_EQ(mono->length(), 0.5);
    // The same 22050 samples make only 11025 stereo frames, hence half the time.
    EXPECT_DOUBLE_EQ(stereo->length(), 0.25);
}

TEST(AudioClipTest, BadShapesAreRefused) {
    struct Case {
        std::size_t count;
        int channels;
        int rate;
    };
    // Eleven samples cannot be shared evenly between two channels.
    const Case cases[] = {{10, 0, 44100},  {10, 3, 44100}, {10, 1, 7999},
                          {10, 1, 192001}, {11, 2, 44100}, {10, -1, 44100}};
    for (const Case& c : cases) {
        std::vector<float> samples(c.count, 0.1f);
        EXPECT_FALSE(AudioClip::fromFloat(samples, c.channels, c.rate))
            << c.count << " " << c.channels << " " << c.rate;
        std::vector<std::int16_t> pcm(c.count, 1);
        EXPECT_FALSE(AudioClip::fromInt16(pcm, c.channels, c.rate));
    }
    EXPECT_TRUE(AudioClip::fromFloat({}, 1, 44100)) << "an empty clip is a clip of no length";
}

}  // namespace
}  // namespace pool::engine
