/*
 * Checks the on-disk sound cache at two levels: the encoded file by itself, and the store that
 * synthesises a sound when it has no usable file for it. The store tests build several stores one
 * after another on the same folder, so what a later store reads is what an earlier one wrote.
 * Their main evidence is synthesisedCount(), which tells a clip read from a file apart from one
 * made again.
 */
#include "game/assets/SoundFile.h"
#include "game/assets/SoundStore.h"
#include "game/assets/SoundSynth.h"
#include "platform/engine/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace pool::game::assets {
namespace {

// The path is chosen here but the folder is not created: the store has to make it, and one test
// puts a plain file in its place. The random number keeps runs side by side out of each other's
// files.
struct SoundStoreTest : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pool-sounds-" + std::to_string(std::random_device{}()));
    ~SoundStoreTest() override { std::filesystem::remove_all(folder); }
    void overwrite(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST(SoundFile, RoundTripsTheSamplesAndRefusesDamagedAndStaleFiles) {
    // The samples include both ends of the signed 16-bit range, where a wrong conversion would
    // wrap or clip.
    const SoundSamples sound{kSoundRate, {0, 1200, -32768, 32767, -5}};
    const std::string good = encodeSoundFile(sound, "v1");
    auto read = decodeSoundFile(good, "v1");
    ASSERT_TRUE(read.sound) << read.problem;
    EXPECT_EQ(read.sound->rate, kSoundRate);
    EXPECT_EQ(read.sound->samples, sound.samples);

    std::string flipped = good;
    // Flipping one bit leaves the header and the length as they were, so only a check over the
    // contents can notice it.
    flipped.back() ^= 1;
    std::string badRate = good;
    // The spaces in the search tie it to the whole header field. If the header were laid out
    // differently, find() would return npos and replace() would throw, so the case cannot quietly
    // test an undamaged file.
    badRate.replace(badRate.find(" 44100 "), 7, " 44 ");
    struct Case {
        const char* name;
        std::string bytes;
        std::string version;
        const char* problem;
    } cases[] = {
        {"empty", "", "v1", "damaged"},
        {"a picture file", "pool-picture v1 3 2 0\n", "v1", "damaged"},
        {"other synthesis code", good, "v2", "stale"},
        {"truncated", good.substr(0, good.size() - 1), "v1", "damaged"},
        {"one byte more", good + "x", "v1", "damaged"},
        {"a sample changed", flipped, "v1", "damaged"},
        {"no rate a sound has", badRate, "v1", "damaged"},
        {"no samples", encodeSoundFile({kSoundRate, {}}, "v1"), "v1", "damaged"},
    };
    for (const Case& c : cases) {
        auto refused = decodeSoundFile(c.bytes, c.version);
        EXPECT_FALSE(refused.sound) << c.name;
        // rfind with position 0 is a starts-with test, so the message may go on with details after
        // its first word.
        EXPECT_EQ(refused.problem.rfind(c.problem, 0), 0u) << c.name << ": " << refused.problem;
    }
}

TEST_F(SoundStoreTest, SynthesisesEachSoundOnceAndANewStoreReadsItBack) {
    std::shared_ptr<const engine::AudioClip> first;
    {
        SoundStore store(folder, "v1");
        first = store.clip(GameSound::BallClick);
        EXPECT_EQ(store.clip(GameSound::BallClick), first) << "shared by every source";
        store.clip(GameSound::Win);
        // Three calls for two different sounds: the repeated click must not count again.
        EXPECT_EQ(store.synthesisedCount(), 2);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".sound") << "a temporary file was left: " << entry.path();
    SoundStore next(folder, "v1");
    auto again = next.clip(GameSound::BallClick);
    // Zero after a clip was asked for means that it came from the first store's file.
    EXPECT_EQ(next.synthesisedCount(), 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples(), first->samples());
    EXPECT_EQ(again->sampleRate(), first->sampleRate());
    EXPECT_EQ(again->name(), "ball-click");
}

TEST_F(SoundStoreTest, AStaleOrDamagedFileIsSynthesisedAgainAndReplaced) {
    {
        SoundStore store(folder, "v1");
        store.clip(GameSound::Pocket);
        store.clip(GameSound::Foul);
    }
    // The version matches, so this file must be refused for its contents and not for its age. The
    // pocket sound's file stays intact, which is why one synthesis is expected below and not two.
    overwrite(folder / "foul.sound", "pool-sound v1 44100 10 0\nshort");
    SoundStore damaged(folder, "v1");
    damaged.clip(GameSound::Pocket);
    auto foul = damaged.clip(GameSound::Foul);
    EXPECT_EQ(damaged.synthesisedCount(), 1);
    EXPECT_EQ(foul->samples(), gameSoundClip(GameSound::Foul)->samples());
    SoundStore newer(folder, "v2");
    newer.clip(GameSound::Pocket);
    EXPECT_EQ(newer.synthesisedCount(), 1) << "another version synthesises again";
    // By now the pocket file has been rewritten as v2 by the store before, while the foul file
    // still says v1: one is read, one is made again.
    SoundStore later(folder, "v2");
    later.clip(GameSound::Pocket);
    later.clip(GameSound::Foul);
    EXPECT_EQ(later.synthesisedCount(), 1) << "only the foul is still of the old version";
}

TEST_F(SoundStoreTest, WithoutAUsableFolderTheSoundStillPlays) {
    // With a plain file at this path no folder can be made below it, so the store has nowhere to
    // write.
    overwrite(folder, "a file where the folder should be");
    SoundStore store(folder / "sounds", "v1");
    auto clip = store.clip(GameSound::Strike);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->frames(), 0u);
    // Passes both when the store names no file and when it names one that does not exist; the &&
    // keeps an empty optional from being dereferenced.
    EXPECT_FALSE(store.cacheFile(GameSound::Strike) && std::filesystem::exists(*store.cacheFile(GameSound::Strike)));
    SoundStore memoryOnly;
    EXPECT_FALSE(memoryOnly.cacheFile(GameSound::Strike));
    EXPECT_EQ(memoryOnly.clip(GameSound::Strike)->samples(), clip->samples());
    std::filesystem::remove(folder);
}

}  // namespace
}  // namespace pool::game::assets
