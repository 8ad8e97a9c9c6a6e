#pragma once
// PNG pictures to and from the engine's Image. Decoding checks the size in the header first, so
// a downloaded picture cannot make us allocate more than a few hundred megabytes.

#include "platform/engine/core/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pool::engine {

/// The widest and tallest picture we decode.
inline constexpr int kMaximumPictureSide = 8192;

/// The picture in the PNG bytes, or nothing with the reason in `error`.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
/// The picture as PNG bytes; empty on failure (logged).
std::vector<std::uint8_t> encodePng(const Image& image);
/// Writes the picture as a PNG file; false on failure (logged).
bool savePng(const Image& image, const std::filesystem::path& file);

}  // namespace pool::engine
