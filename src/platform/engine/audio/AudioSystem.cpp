/*
 * Plays clips through SDL_mixer, or stays silent when no device is open: play() then returns an
 * empty Voice. A clip is converted to the device's format on its first play and cached by its
 * address, then started on a free channel. The returned Voice pairs that channel with a generation
 * number, which owns() checks before a later call touches the channel. The mixer reads the cached
 * samples in place, so they must outlive the channels playing them.
 */
#include "AudioSystem.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace pool::engine {

namespace {

int mixerVolume(float volume) {
    // Scales to the mixer's 0..128, rounding to nearest: 0.5 gives 64, and 1.7 is clamped to 1 and
    // gives 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool isDummyDriver(const char* driver) {
    std::string_view name = driver ? driver : "";
    return name == "dummy" || name == "disk";
}

}  // namespace

AudioSystem::AudioSystem(AudioSystemOptions options) {
    if (!options.device) {
        log::info("sound: off, no device opened (nobody listens to this run)");
        return;
    }
    if (!open(options)) return;
    int mixers = Mix_AllocateChannels(options.mixerChannels);
    // Sized by the channels the mixer really allocated, not the number asked for, as play() and
    // owns() check their indexes against it.
    channelGeneration_.assign(static_cast<std::size_t>(std::max(mixers, 0)), 0);
    log::info("sound: {} Hz, {} channels, driver {}, {} mixer channels", deviceFrequency_, deviceChannels_,
              SDL_GetCurrentAudioDriver(), mixers);
}

bool AudioSystem::open(const AudioSystemOptions& options) {
    if (!options.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("sound: no audio device ({}); the game goes on silently", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.outputChannels, options.chunkSize) !=
        0) {
        log::warn("sound: cannot open the audio device ({}); the game goes on silently", Mix_GetError());
        // Undone here because the destructor returns early while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may have settled on other values than those requested, and convertForDevice() has
    // to match the real ones.
    Mix_QuerySpec(&deviceFrequency_, &deviceFormat_, &deviceChannels_);
    dummyDriver_ = isDummyDriver(SDL_GetCurrentAudioDriver());
    open_ = true;
    return true;
}

AudioSystem::~AudioSystem() {
    if (!open_) return;
    // Halt first: the channels read sample buffers that chunks_ owns and that go away with it.
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : chunks_) Mix_FreeChunk(cached.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::beginFrame(Engine& engine) {
    realClock_ = dynamic_cast<VirtualClock*>(&engine.clock()) == nullptr;
}

std::vector<std::uint8_t> AudioSystem::convertForDevice(const AudioClip& clip) const {
    std::vector<std::uint8_t> out;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.sampleRate(),
                           deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceFrequency_);
    if (!stream) {
        log::error("sound: cannot convert clip '{}' for the device: {}", clip.name(), SDL_GetError());
        return out;
    }
    const auto& samples = clip.samples();
    // The size counts the samples of both channels: one second of stereo at 44100 Hz is 88200
    // samples, or 176400 bytes.
    int bytes = static_cast<int>(samples.size() * sizeof(std::int16_t));
    // The flush pushes out the tail the stream holds back for resampling; without it the end of
    // the sound could be missing.
    if (SDL_AudioStreamPut(stream, samples.data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        // A failed read returns -1 and leaves the result empty, which chunkFor() takes as failure.
        out.resize(static_cast<std::size_t>(std::max(got, 0)));
    } else {
        log::error("sound: cannot convert clip '{}' for the device: {}", clip.name(), SDL_GetError());
    }
    SDL_FreeAudioStream(stream);
    return out;
}

void AudioSystem::forgetExpiredChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        // The cache holds clips weakly, so an entry expires once nobody else keeps its clip.
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);  // halts the channels still playing it
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

Mix_Chunk* AudioSystem::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    // A new clip can be allocated at the address of a dead one, so a matching key is not enough:
    // the weak pointer must still lead to this very clip.
    if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
    // Also removes a dead entry under this same key, whose chunk would otherwise be overwritten
    // below without being freed.
    forgetExpiredChunks();
    CachedChunk cached{clip, convertForDevice(*clip), nullptr};
    if (cached.pcm.empty()) return nullptr;
    cached.chunk = Mix_QuickLoad_RAW(cached.pcm.data(), static_cast<Uint32>(cached.pcm.size()));
    if (!cached.chunk) {
        log::error("sound: cannot load clip '{}': {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    // Moving the entry keeps the sample buffer at its address, so the chunk's pointer into it
    // stays valid.
    return chunks_.insert_or_assign(clip.get(), std::move(cached)).first->second.chunk;
}

Voice AudioSystem::play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!open_ || !clip || clip->frames() == 0) return {};
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return {};
    // The first -1 asks for any free channel; the last argument counts repeats, so -1 loops
    // without end and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelGeneration_.size()) {
        log::debug("sound: no free channel for '{}'", clip->name());
        return {};
    }
    // Set on every play, because a channel keeps the volume of the sound it played before.
    Mix_Volume(channel, mixerVolume(volume));
    Voice voice{channel, nextGeneration_++};
    channelGeneration_[static_cast<std::size_t>(channel)] = voice.generation;
    return voice;
}

// If channel 3 went out as generation 7 and was reused as 8, the Voice with 7 no longer matches
// and its stop() leaves the newer sound alone.
bool AudioSystem::owns(Voice voice) const {
    return open_ && voice && static_cast<std::size_t>(voice.channel) < channelGeneration_.size() &&
           channelGeneration_[static_cast<std::size_t>(voice.channel)] == voice.generation;
}

void AudioSystem::stop(Voice voice) {
    if (owns(voice)) Mix_HaltChannel(voice.channel);
}

void AudioSystem::setVolume(Voice voice, float volume) {
    if (owns(voice)) Mix_Volume(voice.channel, mixerVolume(volume));
}

bool AudioSystem::isPlaying(Voice voice) const {
    // Both tests are needed: a Voice still owns its channel after the sound ends, until another
    // sound takes it.
    return owns(voice) && Mix_Playing(voice.channel) != 0;
}

}  // namespace pool::engine
