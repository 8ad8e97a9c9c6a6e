#pragma once
// The sound device, through SDL2_mixer. Opens the device when made; where there is none (or it
// fails), says so in one log line and stays silent, and everything else goes on working.
// Add it to the engine before the scenes load: engine.addSystem<AudioSystem>().
// Headless runs open no device at all (nobody listens, and a device's thread costs the start and
// the exit); tests of the device itself use SDL's dummy driver (SDL_AUDIODRIVER=dummy).

#include "AudioClip.h"
#include "platform/engine/core/EngineSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace pool::engine {

struct AudioSystemOptions {
    /// Whether to open a sound device; without one the system stays silent (one info line says so).
    bool device = true;
    /// SDL's audio driver to use ("dummy" for headless runs); empty: SDL's choice. The
    /// SDL_AUDIODRIVER environment variable, when set, wins.
    std::string driver;
    int frequency = 44100;
    int outputChannels = 2;
    int mixerChannels = 32;  // sounds at once
    int chunkSize = 1024;    // samples a device buffer: about 23 ms at 44.1 kHz
};

/// One playing of a clip on a mixer channel; stale once the channel plays something else.
struct Voice {
    int channel = -1;
    std::uint64_t generation = 0;
    explicit operator bool() const { return channel >= 0; }
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioSystemOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// A device is open (possibly the dummy one).
    bool hasDevice() const { return open_; }
    /// Whether "is playing" should ask the device: only for a real device on the real clock.
    /// Otherwise sources answer from the clip length and the game time, exactly.
    bool followsDevice() const { return open_ && !dummyDriver_ && realClock_; }

    /// Starts the clip on a free channel; an empty voice when silent or every channel is busy.
    Voice play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    void stop(Voice voice);
    void setVolume(Voice voice, float volume);
    /// The device still plays this voice.
    bool isPlaying(Voice voice) const;

    void beginFrame(Engine& engine) override;

private:
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<std::uint8_t> pcm;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };

    bool open(const AudioSystemOptions& options);
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    std::vector<std::uint8_t> convertForDevice(const AudioClip& clip) const;
    void forgetExpiredChunks();
    bool owns(Voice voice) const;

    std::map<const AudioClip*, CachedChunk> chunks_;
    std::vector<std::uint64_t> channelGeneration_;
    std::uint64_t nextGeneration_ = 1;
    int deviceFrequency_ = 0;
    int deviceChannels_ = 0;
    std::uint16_t deviceFormat_ = 0;
    bool open_ = false;
    bool dummyDriver_ = false;
    bool realClock_ = false;
};

}  // namespace pool::engine
