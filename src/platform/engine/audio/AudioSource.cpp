/*
 * Keeps its own record of a playing (a flag, a start time and a Voice), so isPlaying() has an
 * answer even without an AudioSystem. play() calls stop() first, then records the loop setting and
 * the time before it asks the system for a voice. Only stop() clears the flag.
 */
#include "AudioSource.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <algorithm>

namespace pool::engine {

namespace {
// Unscaled frame times add up in floats: a clip of 0.5 s at 60 frames a second ends on frame 30.
constexpr double kTolerance = 1e-6;
}  // namespace

AudioSource::AudioSource(std::shared_ptr<const AudioClip> clip, float volume, bool loop)
    : clip_(std::move(clip)), volume_(std::clamp(volume, 0.0f, 1.0f)), loop_(loop) {}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip_(other.clip_), volume_(other.volume_), loop_(other.loop_) {}

AudioSystem* AudioSource::audio() const {
    return engine().system<AudioSystem>();
}

double AudioSource::now() const {
    return time().unscaledTime();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSystem* system = playing_ ? audio() : nullptr) system->setVolume(voice_, volume_);
}

void AudioSource::play() {
    if (!clip_) {
        log::warn("sound: '{}' has no clip to play", gameObject().name());
        return;
    }
    stop();
    playing_ = true;
    loopingNow_ = loop_;
    startedAt_ = now();
    if (AudioSystem* system = audio()) voice_ = system->play(clip_, volume_, loopingNow_);
}

void AudioSource::stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioSystem* system = audio()) system->stop(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    // A 0.5 s clip begun at 2.0 s counts as over from 2.5 s, though playing_ is still true then.
    if (!loopingNow_ && now() - startedAt_ + kTolerance >= clip_->length()) return false;
    AudioSystem* system = audio();
    // With an empty voice the clock's answer stands: a sound that got no channel still lasts its
    // full length.
    if (system && system->followsDevice() && voice_) return system->isPlaying(voice_);
    return true;
}

}  // namespace pool::engine
