/*
 * Packs sound samples into one string and unpacks them again. The encoder writes a line of text
 * fields followed by the raw samples, and the decoder takes the fields in the same order, so a
 * change to the layout must be made in both. Decoding stops at the first mismatch and returns a
 * reason instead of a sound.
 */
#include "game/assets/SoundFile.h"

#include "game/assets/CacheFileFields.h"

#include <cstring>

namespace pool::game::assets {

namespace {

constexpr std::string_view kMagic = "pool-sound";
// A first newline further in than this counts as no header.
constexpr std::size_t kLongestHeader = 256;
constexpr std::size_t kMostSamples = 60 * 192000;  // a minute at the highest rate

SoundFileRead damaged(std::string why) { return {std::nullopt, "damaged: " + std::move(why)}; }

}  // namespace

std::string encodeSoundFile(const SoundSamples& sound, std::string_view version) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sound.samples.data());
    const std::size_t size = sound.samples.size() * sizeof(std::int16_t);
    // Sixteen hex digits hold any 64-bit value. No terminator is written, so the append below
    // stops at end.
    char sum[17];
    auto [end, error] = std::to_chars(sum, sum + 16, cacheChecksum(bytes, size), 16);
    (void)error;
    std::string file;
    file.reserve(size + 128);
    file.append(kMagic).append(" ").append(version);
    file.append(" " + std::to_string(sound.rate) + " " + std::to_string(sound.samples.size()) + " ");
    file.append(sum, end).append("\n");
    file.append(reinterpret_cast<const char*>(bytes), size);
    return file;
}

SoundFileRead decodeSoundFile(std::string_view bytes, std::string_view version) {
    const auto newline = bytes.find('\n');
    if (newline == std::string_view::npos || newline > kLongestHeader) return damaged("no header");
    std::string_view header = bytes.substr(0, newline);
    if (nextHeaderField(header) != kMagic) return damaged("not a sound file");
    // Compared before the numbers are parsed, so a file of another version is reported as stale
    // even if its later fields differ.
    if (std::string_view made = nextHeaderField(header); made != version)
        return {std::nullopt, "stale: synthesised by version " + std::string(made)};
    SoundSamples sound;
    std::size_t count = 0;
    std::uint64_t expected = 0;
    // Text left over after the checksum also makes the header bad.
    if (!parseHeaderNumber(nextHeaderField(header), sound.rate) ||
        !parseHeaderNumber(nextHeaderField(header), count) ||
        !parseHeaderNumber(nextHeaderField(header), expected, 16) || !header.empty())
        return damaged("bad header");
    // Limiting the count first keeps the size calculation and the allocation below bounded.
    if (sound.rate < 8000 || sound.rate > 192000 || count == 0 || count > kMostSamples) return damaged("bad shape");
    const std::string_view data = bytes.substr(newline + 1);
    // 1000 samples need exactly 2000 bytes; both shorter and longer data are refused.
    if (data.size() != count * sizeof(std::int16_t)) return damaged("wrong length");
    if (cacheChecksum(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()) != expected)
        return damaged("checksum mismatch");
    sound.samples.resize(count);
    // Copying bytes avoids relying on the alignment of the text, and keeps the machine's own byte
    // order.
    std::memcpy(sound.samples.data(), data.data(), data.size());
    return {std::move(sound), {}};
}

}  // namespace pool::game::assets
