#pragma once
// The file form of a synthesised sound in the user's cache folder: a one-line header naming the
// synthesis code's version, the rate, the number of samples and a checksum, then the 16-bit mono
// samples as they are in memory.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool::game::assets {

/// Mono 16-bit samples at a rate.
struct SoundSamples {
    int rate = 0;
    std::vector<std::int16_t> samples;
};

/// The header and samples of `sound`, synthesised by the code of `version`.
std::string encodeSoundFile(const SoundSamples& sound, std::string_view version);

/// What reading a sound file found.
struct SoundFileRead {
    std::optional<SoundSamples> sound;
    std::string problem;  // why there is no sound: damaged, or synthesised by another version
};

/// The sound in `bytes` when it is whole and was synthesised by the code of `version`.
SoundFileRead decodeSoundFile(std::string_view bytes, std::string_view version);

}  // namespace pool::game::assets
