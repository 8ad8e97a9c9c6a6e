#pragma once
// What the cache files of pictures and sounds share: a one-line header of blank-separated fields,
// and a checksum over the bytes that follow it.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pool::game::assets {

/// A checksum that catches a truncated or altered file.
std::uint64_t cacheChecksum(const std::uint8_t* data, std::size_t size);

/// Takes the next blank-separated field off the front of a header line.
std::string_view nextHeaderField(std::string_view& line);

/// The whole of `text` as a number, or false.
template <typename T>
bool parseHeaderNumber(std::string_view text, T& out, int base = 10) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace pool::game::assets
