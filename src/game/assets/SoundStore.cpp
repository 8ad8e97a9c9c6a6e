/*
 * Finds a clip in memory, then in the cache folder, and otherwise synthesises it. Whatever the
 * outcome, it goes into the map, so later requests for that sound touch neither the disk nor the
 * synthesiser. A cache file that is absent, unreadable or refused leads to synthesis and not to an
 * error for the caller.
 */
#include "game/assets/SoundStore.h"

#include "game/assets/SoundFile.h"
#include "game/assets/SoundSynth.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/AtomicFile.h"
#include "platform/engine/storage/StoragePaths.h"
#include "platform/engine/storage/StorageSystem.h"

#ifndef POOL_SYNTHESIS_VERSION
// Builds that do not define a version share this word, so they accept each other's files.
#define POOL_SYNTHESIS_VERSION "unversioned"
#endif

namespace pool::game::assets {

SoundStore::SoundStore(std::optional<std::filesystem::path> cacheFolder, std::string synthesisVersion)
    : folder_(std::move(cacheFolder)), version_(std::move(synthesisVersion)) {}

SoundStore& SoundStore::of(engine::Engine& engine) {
    if (auto* store = engine.system<SoundStore>()) return *store;
    std::optional<std::filesystem::path> folder;
    // The folder is chosen once, when the store is created, so storage must be in the engine
    // before the first call here. Without it the store works from memory alone.
    if (auto* storage = engine.system<engine::StorageSystem>()) folder = storage->paths().cacheFolder / "sounds";
    return engine.addSystem<SoundStore>(std::move(folder));
}

std::string SoundStore::currentSynthesisVersion() { return POOL_SYNTHESIS_VERSION; }

std::shared_ptr<const engine::AudioClip> SoundStore::clip(GameSound sound) {
    if (auto kept = kept_.find(sound); kept != kept_.end()) return kept->second;
    auto clip = readCached(sound);
    if (!clip) {
        clip = gameSoundClip(sound);
        ++synthesised_;
        if (clip) writeCached(sound, *clip);
    }
    // An empty result is kept too, so a sound that produced no clip is not tried again.
    kept_.emplace(sound, clip);
    return clip;
}

std::optional<std::filesystem::path> SoundStore::cacheFile(GameSound sound) const {
    if (!folder_) return std::nullopt;
    // The name leaves out the version, so a new version replaces the old file instead of adding
    // another beside it.
    return *folder_ / (std::string(gameSoundName(sound)) + ".sound");
}

std::shared_ptr<const engine::AudioClip> SoundStore::readCached(GameSound sound) const {
    const auto file = cacheFile(sound);
    if (!file) return nullptr;
    engine::FileContents contents = engine::readWholeFile(*file);
    // No file yet is the normal case on a first start, so it is not logged.
    if (contents.status == engine::FileContents::Status::Missing) return nullptr;
    if (contents.status == engine::FileContents::Status::Failed) {
        log::warn("sounds: cannot read {} ({}); synthesising it", file->string(), contents.error);
        return nullptr;
    }
    SoundFileRead read = decodeSoundFile(contents.bytes, version_);
    if (!read.sound) {
        log::info("sounds: {} is {}; synthesising it again", file->string(), read.problem);
        return nullptr;
    }
    return engine::AudioClip::fromInt16(read.sound->samples, 1, read.sound->rate, std::string(gameSoundName(sound)));
}

void SoundStore::writeCached(GameSound sound, const engine::AudioClip& clip) const {
    const auto file = cacheFile(sound);
    // The file format has no channel count and is read back as mono, so a clip with more channels
    // is not written. The folder is prepared last, only when there is something to store.
    if (!file || clip.channels() != 1 || !engine::ensurePrivateFolder(file->parent_path())) return;
    // A failed write has its own log line; the sound is synthesised again at the next start.
    engine::replaceCacheFile(*file, encodeSoundFile({clip.sampleRate(), clip.samples()}, version_));
}

}  // namespace pool::game::assets
