#pragma once
// Building blocks of the synthesised sounds: tones with an envelope (and an optional glide),
// filtered noise bursts, and the final touches, written into a mono float buffer.

#include <cstdint>
#include <vector>

namespace pool::game::assets {

inline constexpr int kSoundRate = 44100;

enum class Wave { Sine, Triangle, Square };

/// A tone: starts at `start` seconds, rises in `attack`, then decays exponentially with time
/// constant `decay` (0: holds), and is cut after `length`; its pitch glides to `endFrequency`.
struct Tone {
    float start = 0;
    float length = 0.1f;
    float frequency = 440;
    float endFrequency = 0;  // 0: no glide
    float amplitude = 0.5f;
    float attack = 0.002f;
    float decay = 0;
    Wave wave = Wave::Sine;
};

/// A burst of noise, low-passed at `cutoff` Hz, with the same envelope as a tone.
struct NoiseBurst {
    float start = 0;
    float length = 0.05f;
    float amplitude = 0.5f;
    float attack = 0.0005f;
    float decay = 0.01f;
    float cutoff = 8000;
    std::uint64_t seed = 1;
};

/// A mono sound being built.
class SoundBuffer {
public:
    explicit SoundBuffer(float seconds, int rate = kSoundRate);

    void add(const Tone& tone);
    void add(const NoiseBurst& burst);
    /// Scales so that the loudest sample has this magnitude.
    void normalise(float peak);
    /// Fades the last `seconds` to silence, so the end never clicks.
    void fadeOut(float seconds);

    int rate() const { return rate_; }
    const std::vector<float>& samples() const { return samples_; }
    std::vector<float> take() { return std::move(samples_); }

private:
    float envelope(float t, float attack, float decay) const;
    std::vector<float> samples_;
    int rate_;
};

}  // namespace pool::game::assets
