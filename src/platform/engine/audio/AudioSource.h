#pragma once
// Plays one clip on its object: volume 0..1, loop, play, stop, is playing. "Is playing" comes
// from the clip length and the unscaled game time since play(), so it is exact on the virtual
// clock (and with no device at all); with a real device on the real clock it also asks the
// device, which knows when a sound was cut short.

#include "AudioClip.h"
#include "AudioSystem.h"
#include "platform/engine/core/Component.h"

#include <memory>

namespace pool::engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> clip, float volume = 1, bool loop = false);
    /// A copy has the same clip and settings and plays nothing.
    AudioSource(const AudioSource& other);

    void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Clamped to 0..1; applies at once to a sound that plays.
    void setVolume(float volume);
    float volume() const { return volume_; }
    /// Takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }

    /// Plays the clip from its start (cutting short the one that plays).
    void play();
    void stop();
    bool isPlaying() const;

    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    AudioSystem* audio() const;
    double now() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playing_ = false;
    bool loopingNow_ = false;
    double startedAt_ = 0;
    Voice voice_;
};

}  // namespace pool::engine
