/*
 * Makes shared, read-only clips of 16-bit samples from float or 16-bit input. Both factories check
 * the shape first and return null, with the reason logged, when it does not fit. They copy the
 * samples, so the caller's buffer need not outlive the call. The constructor checks nothing, so
 * code that calls it directly must pass a valid shape itself.
 */
#include "AudioClip.h"

#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pool::engine {

namespace {

constexpr int kMinimumRate = 8000;
constexpr int kMaximumRate = 192000;

// count is the number of single samples over all channels, not of frames: 4 samples in stereo are
// 2 frames.
bool validShape(std::size_t count, int channels, int sampleRate, const std::string& name) {
    if (channels != 1 && channels != 2) {
        log::error("sound: clip '{}' has {} channels; only mono and stereo play", name, channels);
        return false;
    }
    if (sampleRate < kMinimumRate || sampleRate > kMaximumRate) {
        log::error("sound: clip '{}' has a sample rate of {} Hz, outside {}..{}", name, sampleRate,
                   kMinimumRate, kMaximumRate);
        return false;
    }
    // Must come after the channel check, which rules out a remainder by zero. 7 samples in stereo
    // fail; 0 samples pass and give an empty clip.
    if (count % static_cast<std::size_t>(channels) != 0) {
        log::error("sound: clip '{}' has {} samples, not a whole number of {}-channel frames", name, count,
                   channels);
        return false;
    }
    return true;
}

// Scales by 32767 on both sides, so -1 becomes -32767 and -32768 does not occur; 0.5 gives
// 16383.5, rounded away from zero to 16384. Louder input is cut off at full scale. NaN is caught
// first, because the clamp would let it through and lround has no defined result for it.
std::int16_t toInt16(float sample) {
    if (std::isnan(sample)) return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate), name_(std::move(name)) {}

std::shared_ptr<const AudioClip> AudioClip::fromFloat(std::span<const float> samples, int channels,
                                                      int sampleRate, std::string name) {
    if (!validShape(samples.size(), channels, sampleRate, name)) return nullptr;
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), toInt16);
    return std::make_shared<const AudioClip>(std::move(pcm), channels, sampleRate, std::move(name));
}

std::shared_ptr<const AudioClip> AudioClip::fromInt16(std::span<const std::int16_t> samples, int channels,
                                                      int sampleRate, std::string name) {
    if (!validShape(samples.size(), channels, sampleRate, name)) return nullptr;
    return std::make_shared<const AudioClip>(std::vector<std::int16_t>(samples.begin(), samples.end()),
                                             channels, sampleRate, std::move(name));
}

}  // namespace pool::engine
