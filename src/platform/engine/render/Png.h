#pragma once
// PNG pictures in and out of Image.

#include "platform/engine/core/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pool::engine {

/// The picture in the PNG bytes, or nothing (with a log line) when they are not a PNG.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes);
/// Writes the picture as a PNG file; false (with a log line) when it cannot.
bool savePng(const Image& image, const std::string& path);

}  // namespace pool::engine
