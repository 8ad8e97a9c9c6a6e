#pragma once
// The profile picture of a stand-in user: a simple portrait (head and shoulders on a coloured
// ground) whose colours follow from the user id, so every user keeps the same picture.

#include "services/pictures/PngEncoder.h"

#include <string_view>

namespace pool::services::social {

using pictures::encodePng;
using pictures::RgbPicture;

/// Sides are clamped to 16..512 pixels.
RgbPicture paintAvatar(std::string_view userId, int width, int height);

}  // namespace pool::services::social
