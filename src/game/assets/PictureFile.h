#pragma once
// The file form of a painted picture in the user's cache folder: a one-line header naming the
// painting code's version, the size and a checksum of the pixels, then the RGBA bytes as they
// are in memory, so that loading one is a read and a copy instead of a paint.

#include "platform/engine/core/Image.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pool::game::assets {

/// The header and pixels of `image`, painted by the painting code of `version`.
std::string encodePictureFile(const engine::Image& image, std::string_view version);

/// Reading a picture file straight into the picture's memory (no second copy of a large picture).
struct PictureFileLoad {
    enum class Status { Ok, Missing, Unreadable, Refused };
    Status status = Status::Missing;
    std::optional<engine::Image> image;
    std::string problem;  // why there is no image: the system's error, damaged or stale
    int width = 0, height = 0;  // from the header, when it was read
};

/// The picture in `file` when it is whole and was painted by the code of `version`.
PictureFileLoad readPictureFile(const std::filesystem::path& file, std::string_view version);
/// Only the size of the picture in `file` (no pixels, no checksum): Ok when the header is good
/// and the length matches it.
PictureFileLoad readPictureFileSize(const std::filesystem::path& file, std::string_view version);

}  // namespace pool::game::assets
