/*
 * Hashes cache file contents and splits their header lines, keeping no state between calls.
 */
#include "game/assets/CacheFileFields.h"

#include <cstring>

namespace pool::game::assets {

// Eight bytes at a step.
std::uint64_t cacheChecksum(const std::uint8_t* data, std::size_t size) {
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

// Shortens the caller's `line` past one blank. With no blank left, the rest is the field and
// `line` becomes empty; two blanks in a row give an empty field.
std::string_view nextHeaderField(std::string_view& line) {
    const auto end = line.find(' ');
    std::string_view field = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
    return field;
}

}  // namespace pool::game::assets
