#include "game/assets/PictureFile.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace pool::game::assets {

namespace {

constexpr std::string_view kMagic = "pool-picture";
constexpr int kMaxSide = 8192;

// A checksum that catches a truncated or altered file, eight bytes at a step.
std::uint64_t checksum(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

// Reads the next blank-separated field of the header line.
std::string_view nextField(std::string_view& line) {
    const auto end = line.find(' ');
    std::string_view field = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
    return field;
}

template <typename T>
bool parseNumber(std::string_view text, T& out, int base = 10) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return error == std::errc() && end == text.data() + text.size();
}

PictureFileRead damaged(std::string why) { return {std::nullopt, "damaged: " + std::move(why)}; }

}  // namespace

std::string encodePictureFile(const engine::Image& image, std::string_view version) {
    const auto& pixels = image.bytes();
    char sum[17];
    auto [end, error] = std::to_chars(sum, sum + 16, checksum(pixels.data(), pixels.size()), 16);
    (void)error;
    std::string file;
    file.reserve(pixels.size() + 128);
    file.append(kMagic).append(" ").append(version);
    file.append(" " + std::to_string(image.width()) + " " + std::to_string(image.height()) + " ");
    file.append(sum, end).append("\n");
    file.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return file;
}

PictureFileRead decodePictureFile(std::string_view bytes, std::string_view version) {
    const auto newline = bytes.find('\n');
    if (newline == std::string_view::npos || newline > 256) return damaged("no header");
    std::string_view header = bytes.substr(0, newline);
    if (nextField(header) != kMagic) return damaged("not a picture file");
    if (std::string_view painted = nextField(header); painted != version)
        return {std::nullopt, "stale: painted by version " + std::string(painted)};
    int width = 0, height = 0;
    std::uint64_t expected = 0;
    if (!parseNumber(nextField(header), width) || !parseNumber(nextField(header), height) ||
        !parseNumber(nextField(header), expected, 16) || !header.empty())
        return damaged("bad header");
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return damaged("bad size");
    const std::string_view pixels = bytes.substr(newline + 1);
    if (pixels.size() != static_cast<std::size_t>(width) * height * 4) return damaged("wrong length");
    const auto* data = reinterpret_cast<const std::uint8_t*>(pixels.data());
    if (checksum(data, pixels.size()) != expected) return damaged("checksum mismatch");
    engine::Image image(width, height);
    std::memcpy(image.bytes().data(), data, pixels.size());
    return {std::move(image), {}};
}

}  // namespace pool::game::assets
