/*
 * Runs a real engine on its virtual clock with one half-second sound and counts frames to see how
 * long the source says it is playing. Tests that use the fixture's engine, audio or source must
 * call startEngine first, because it sets the driver variable, builds the engine and loads the
 * scene that creates the source. After that a test calls play or stop and lets framesUntilSilent
 * step the engine, so no result depends on real time.
 */
#include "platform/engine/audio/AudioSource.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/testing/LogCapture.h"
#include "platform/engine/testing/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pool::engine {
namespace {

// Makes a mono sine wave. The sample count is cut to a whole number: 0.5 s at 44100 gives 22050
// samples.
std::shared_ptr<const AudioClip> tone(double seconds, int rate = 44100) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate));
    return AudioClip::fromFloat(samples, 1, rate, "tone");
}

// An engine on the virtual clock with a sound system on the given SDL driver, and one source.
class AudioSourceTest : public ::testing::Test {
  protected:
    // The variable has to be set before the audio system is added. A second call replaces the
    // engine, so audio and source from the first call must not be used again.
    void startEngine(const char* driver) {
        env.set("SDL_AUDIODRIVER", driver);
        engine = std::make_unique<Engine>();
        audio = &engine->addSystem<AudioSystem>();
        engine->scenes().registerScene("Test", [this](Scene& scene) {
            source = &scene.createObject("Speaker").addComponent<AudioSource>(tone(0.5));
        });
        engine->scenes().loadScene("Test");
        // Running a frame completes the load, so source points at the new component before a test
        // touches it.
        engine->runFrame();
    }
    // Frames until the source stops, at most `limit`.
    int framesUntilSilent(int limit = 600) {
        // Playing is checked before each frame, so a silent source gives 0, and one that never
        // ends gives the limit instead of hanging the test.
        int frames = 0;
        while (source->isPlaying() && frames < limit) {
            engine->runFrame();
            ++frames;
        }
        return frames;
    }

    // Declared before engine, so the environment and the log capture are destroyed after it and
    // still stand while it shuts down.
    test::ScopedEnvironment env;
    test::LogCapture log;
    std::unique_ptr<Engine> engine;
    // Both pointers refer to things the engine owns and are valid only as long as it lives.
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, IsPlayingLastsExactlyTheClipLengthOnTheVirtualClock) {
    // The length must be the same with a device and without one; the second name gives a system
    // that has no device.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        startEngine(driver);
        EXPECT_FALSE(audio->followsDevice());
        EXPECT_FALSE(source->isPlaying());
        source->play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(framesUntilSilent(), 30) << "0.5 s at 60 frames a second";
        source->play();
        engine->runFrame();
        // One frame has already gone by, so a play that merely carried on would leave 29 frames,
        // not 30.
        source->play();  // starts again from the beginning
        EXPECT_EQ(framesUntilSilent(), 30);
    }
}

TEST_F(AudioSourceTest, GameTimeScaleDoesNotStretchASound) {
    startEngine("dummy");
    // Game time stands still, yet the sound still ends after 30 frames, so its length is counted
    // in unscaled time.
    engine->time().setTimeScale(0);
    source->play();
    EXPECT_EQ(framesUntilSilent(), 30);
}

TEST_F(AudioSourceTest, LoopsPlayUntilStopped) {
    startEngine("dummy");
    source->setLoop(true);
    source->play();
    // 200 frames are more than six lengths of the 30-frame clip.
    for (int i = 0; i < 200; ++i) engine->runFrame();
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    source->stop();  // twice is harmless
}

TEST_F(AudioSourceTest, TheDummyDeviceReallyPlaysAndStops) {
    startEngine("dummy");
    ASSERT_TRUE(audio->hasDevice());
    Voice voice = audio->play(tone(2.0), 0.5f, false);
    ASSERT_TRUE(voice);
    EXPECT_TRUE(audio->isPlaying(voice));
    audio->stop(voice);
    EXPECT_FALSE(audio->isPlaying(voice));
    Voice next = audio->play(tone(2.0), 1, false);
    ASSERT_TRUE(next);
    audio->stop(voice);  // a stale voice leaves the channel's new sound alone
    EXPECT_TRUE(audio->isPlaying(next));
}

TEST_F(AudioSourceTest, WithoutADeviceOneLineSaysSoAndNothingBreaks) {
    startEngine("no-such-driver");
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_EQ(log.count(spdlog::level::warn), 1) << log.all();
    source->setVolume(0.7f);
    source->play();
    // Without a device a direct play returns an empty voice, while the source goes on keeping time
    // by itself.
    EXPECT_FALSE(audio->play(tone(0.1), 1, false));
    EXPECT_EQ(framesUntilSilent(), 30);
    // Still one warning after playing, so the missing device is not reported again for each sound.
    EXPECT_EQ(log.count(spdlog::level::warn), 1);
}

TEST_F(AudioSourceTest, AHeadlessRunAsksForTheDummyDriver) {
    env.unset("SDL_AUDIODRIVER");
    AudioSystem audio({.driver = "dummy"});
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_FALSE(audio.followsDevice()) << "the dummy device never decides what plays";
}

TEST_F(AudioSourceTest, VolumeIsClampedAndAClipIsNeededToPlay) {
    startEngine("dummy");
    source->setVolume(3);
    EXPECT_EQ(source->volume(), 1);
    source->setVolume(-1);
    EXPECT_EQ(source->volume(), 0);
    source->setClip(nullptr);
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NE(log.all().find("no clip"), std::string::npos);
}

TEST_F(AudioSourceTest, ADisabledOrDestroyedSourceFallsSilent) {
    startEngine("dummy");
    source->play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // Played again so that the source is sounding when it is copied.
    source->setEnabled(true);
    source->play();
    GameObject& copy = engine->scenes().activeScene().instantiate(source->gameObject());
    auto* copied = copy.getComponent<AudioSource>();
    EXPECT_FALSE(copied->isPlaying()) << "a copy plays nothing until told";
    EXPECT_EQ(copied->clip(), source->clip());
    // Destroyed while playing. The source is gone once the first frame ends, and the second frame
    // runs without it.
    engine->scenes().activeScene().destroy(source->gameObject());
    engine->runFrame();
    engine->runFrame();
}

}  // namespace
}  // namespace pool::engine
