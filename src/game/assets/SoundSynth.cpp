/*
 * Builds a sound by mixing tones and filtered noise into a buffer of floats. Each add sums onto
 * what is already there and drops samples past the buffer's end, so layers may overlap and rise
 * above full scale. normalise therefore belongs after the last add, when the loudest sample is
 * known.
 */
#include "SoundSynth.h"

#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pool::game::assets {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

float waveAt(Wave wave, double phase) {
    // Phase is counted in whole cycles, not radians, and only its fraction matters.
    double cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * cycle));
        case Wave::Triangle:
            // Rises from -1 to 1 over the first half cycle and falls back over the second,
            // crossing 0 at 0.25 and 0.75.
            return static_cast<float>(cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle);
        case Wave::Square:
            return cycle < 0.5 ? 0.7f : -0.7f;  // softer than full scale: it is loud
    }
    return 0;
}

}  // namespace

SoundBuffer::SoundBuffer(float seconds, int rate)
    : samples_(static_cast<std::size_t>(std::max(seconds, 0.0f) * static_cast<float>(rate))), rate_(rate) {}

float SoundBuffer::envelope(float t, float attack, float decay) const {
    // The rise is linear. The fall starts when the attack ends and drops to about 37% after each
    // decay time: attack 0.01 and decay 0.1 give 0.37 at t = 0.11. A zero attack starts at full
    // level, and a zero decay holds it.
    float rise = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    float fall = decay > 0 ? std::exp(-std::max(t - attack, 0.0f) / decay) : 1.0f;
    return rise * fall;
}

void SoundBuffer::add(const Tone& tone) {
    std::size_t first = static_cast<std::size_t>(std::max(tone.start, 0.0f) * static_cast<float>(rate_));
    std::size_t count = static_cast<std::size_t>(tone.length * static_cast<float>(rate_));
    // An end frequency of zero or less means a steady pitch.
    float endFrequency = tone.endFrequency > 0 ? tone.endFrequency : tone.frequency;
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate_);
        float progress = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(count, 1));
        // The glide moves by equal ratios: from 400 to 100 it passes 200 halfway, not 250.
        float frequency =
            tone.frequency * std::pow(endFrequency / tone.frequency, progress);  // an even glide to the ear
        // Adding up the phase step by step keeps the wave continuous while the frequency changes.
        phase += frequency / rate_;
        samples_[first + i] +=
            tone.amplitude * envelope(t, tone.attack, tone.decay) * waveAt(tone.wave, phase);
    }
}

void SoundBuffer::add(const NoiseBurst& burst) {
    std::size_t first = static_cast<std::size_t>(std::max(burst.start, 0.0f) * static_cast<float>(rate_));
    std::size_t count = static_cast<std::size_t>(burst.length * static_cast<float>(rate_));
    // A generator of its own makes a burst the same whatever other layers are added.
    Noise noise(burst.seed);
    // One-pole low-pass: smoother noise for the lower cut-offs (a thud, a rumble).
    float k = 1 - std::exp(static_cast<float>(-kTwoPi) * burst.cutoff / static_cast<float>(rate_));
    float filtered = 0;
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate_);
        // Each sample moves the fraction k towards new noise. A cutoff of 1000 at rate 48000 gives
        // k of about 0.12, so quick changes are mostly smoothed away.
        filtered += k * (noise.range(-1, 1) - filtered);
        samples_[first + i] += burst.amplitude * envelope(t, burst.attack, burst.decay) * filtered;
    }
}

void SoundBuffer::normalise(float peak) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    // A silent or empty buffer is left alone, since scaling would divide by zero.
    if (loudest <= 0) return;
    for (float& s : samples_) s *= peak / loudest;
}

void SoundBuffer::fadeOut(float seconds) {
    std::size_t count =
        std::min(samples_.size(), static_cast<std::size_t>(seconds * static_cast<float>(rate_)));
    // Walks back from the last sample, which becomes exactly 0 so the sound does not end in a
    // click. With a count of 4 the factors from the end are 0, 0.25, 0.5 and 0.75.
    for (std::size_t i = 0; i < count; ++i)
        samples_[samples_.size() - 1 - i] *=
            static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(count, 1));
}

}  // namespace pool::game::assets
