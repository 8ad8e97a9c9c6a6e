/*
 * Holds the synthesised game sounds to measurable limits and checks the synthesiser's tone by
 * itself. measure() reduces a run of samples to its length, peak, average level and last level,
 * and the tests compare those numbers with bounds. The tests over allGameSounds() also cover
 * repeatability and the step from raw samples to an audio clip.
 */
#include "game/assets/GameSounds.h"
#include "game/assets/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pool::game::assets {
namespace {

struct Measure {
    float seconds, peak, rms, endLevel;
};

// The length assumes one channel at kSoundRate. No samples give zeros instead of a division by
// zero; {0.5, -0.5} gives a peak, an rms and an end level of 0.5. The squares are summed in double
// so that many small ones are not lost to rounding.
Measure measure(const std::vector<float>& samples) {
    Measure m{static_cast<float>(samples.size()) / kSoundRate, 0, 0, 0};
    double sum = 0;
    for (float s : samples) {
        m.peak = std::max(m.peak, std::abs(s));
        sum += static_cast<double>(s) * s;
    }
    m.rms = samples.empty() ? 0 : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    m.endLevel = samples.empty() ? 0 : std::abs(samples.back());
    return m;
}

TEST(GameSoundsTest, EverySoundIsAudibleShortAndEndsQuietly) {
    // Pins the number of sounds, so that an empty or shortened list cannot make the loops below
    // pass without testing anything.
    ASSERT_EQ(allGameSounds().size(), 14u);
    for (GameSound sound : allGameSounds()) {
        SCOPED_TRACE(std::string(gameSoundName(sound)));
        Measure m = measure(synthesiseGameSound(sound));
        EXPECT_GE(m.seconds, 0.02f);
        EXPECT_LE(m.seconds, 2.0f);
        EXPECT_GT(m.peak, 0.3f) << "loud enough";
        EXPECT_LT(m.peak, 1.0f) << "never clipped";
        EXPECT_GT(m.rms, 0.02f) << "not silent";
        EXPECT_LT(m.endLevel, 0.01f) << "fades out without a click";
    }
}

TEST(GameSoundsTest, SoundsAreTheSameEveryRunAndEachIsItsOwn) {
    for (GameSound a : allGameSounds()) {
        // The comparison is exact, sample by sample, so any random or time-dependent input to the
        // synthesis would fail here.
        EXPECT_EQ(synthesiseGameSound(a), synthesiseGameSound(a)) << gameSoundName(a);
        for (GameSound b : allGameSounds()) {
            if (a == b) continue;
            EXPECT_NE(synthesiseGameSound(a), synthesiseGameSound(b)) << gameSoundName(a);
        }
    }
}

TEST(GameSoundsTest, ClipsKeepTheLength) {
    for (GameSound sound : allGameSounds()) {
        auto clip = gameSoundClip(sound);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), kSoundRate);
        EXPECT_EQ(clip->frames(), synthesiseGameSound(sound).size());
        EXPECT_EQ(clip->name(), gameSoundName(sound));
    }
}

TEST(SoundSynthTest, ATonePlaysAtItsPitchAndDecays) {
    SoundBuffer buffer(1.0f);
    buffer.add(
        Tone{.start = 0.5f, .length = 0.5f, .frequency = 441, .amplitude = 0.5f, .attack = 0, .decay = 0.1f});
    const auto& s = buffer.samples();
    EXPECT_EQ(measure({s.begin(), s.begin() + kSoundRate / 2}).peak, 0) << "silent before its start";
    int crossings = 0;
    // Counts sign changes from the tone's second sample on. A sine has two per cycle, so 441 Hz
    // over half a second gives about 441, and 441 / 2 / 0.5 leads back to 441.
    for (std::size_t i = kSoundRate / 2 + 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings / 2.0 / 0.5, 441, 3);
    float early = measure({s.begin() + kSoundRate / 2, s.begin() + kSoundRate / 2 + 2000}).peak;
    // The last 2000 samples begin about 0.45 s into the tone, where a 0.1 s decay has left roughly
    // e^-4.5, or 0.011, of the level. The bound of e^-3.5, about 0.030, leaves room for the width
    // of both windows.
    float late = measure({s.end() - 2000, s.end()}).peak;
    EXPECT_NEAR(early, 0.5f, 0.02f);
    EXPECT_LT(late, early * std::exp(-3.5f)) << "down by e^-4 after 0.4 s of a 0.1 s decay";
}

}  // namespace
}  // namespace pool::game::assets
