#pragma once
// The engine's synthesised sounds: each is synthesised once per process and shared by every
// source that plays it, and when the user has a cache folder it is also written there
// (atomically) so that the next start reads it instead. A file synthesised by another version of
// the synthesis code, or damaged, is ignored with a log line and synthesised again.

#include "game/assets/GameSounds.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/core/EngineSystem.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pool::engine {
class Engine;
}

namespace pool::game::assets {

class SoundStore : public engine::EngineSystem {
public:
    /// Kept in memory only without a folder; sound files go to `cacheFolder` otherwise.
    explicit SoundStore(std::optional<std::filesystem::path> cacheFolder = std::nullopt,
                        std::string synthesisVersion = currentSynthesisVersion());

    /// The engine's store, added on first use with the cache folder of the engine's storage.
    static SoundStore& of(engine::Engine& engine);
    /// The version of the code that synthesises the sounds; a change of that code changes it.
    static std::string currentSynthesisVersion();

    /// The sound as a clip: kept, read from the cache folder, or synthesised (and written there).
    std::shared_ptr<const engine::AudioClip> clip(GameSound sound);

    /// How many sounds this store synthesised itself (not kept or read from the cache).
    int synthesisedCount() const { return synthesised_; }
    /// The file that keeps `sound` in the cache folder, if there is one.
    std::optional<std::filesystem::path> cacheFile(GameSound sound) const;

private:
    std::shared_ptr<const engine::AudioClip> readCached(GameSound sound) const;
    void writeCached(GameSound sound, const engine::AudioClip& clip) const;

    std::optional<std::filesystem::path> folder_;
    std::string version_;
    std::map<GameSound, std::shared_ptr<const engine::AudioClip>> kept_;
    int synthesised_ = 0;
};

}  // namespace pool::game::assets
