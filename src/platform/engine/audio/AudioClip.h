#pragma once
// A sound in memory: 16-bit PCM, mono or stereo, at its own sample rate. Made from samples that
// the game synthesises; shared by every source that plays it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pool::engine {

class AudioClip {
public:
    /// From interleaved float samples in -1..1 (clamped); null, with a log line, for a bad shape
    /// (channels not 1 or 2, a rate outside 8000..192000 Hz, or a count not a multiple of channels).
    static std::shared_ptr<const AudioClip> fromFloat(std::span<const float> samples, int channels,
                                                      int sampleRate, std::string name = {});
    /// From interleaved 16-bit samples; null, with a log line, for a bad shape.
    static std::shared_ptr<const AudioClip> fromInt16(std::span<const std::int16_t> samples, int channels,
                                                      int sampleRate, std::string name = {});

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Samples per channel.
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    /// Seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    /// Interleaved samples.
    const std::vector<std::int16_t>& samples() const { return samples_; }

    AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name);

private:
    std::vector<std::int16_t> samples_;
    int channels_;
    int sampleRate_;
    std::string name_;
};

}  // namespace pool::engine
