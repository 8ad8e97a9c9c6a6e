#pragma once
// The house ad's two pictures, drawn here: the advertised app's poster in landscape and portrait.

#include "services/pictures/PngEncoder.h"

#include <string_view>

namespace pool::services::houseads {

inline constexpr int kLongSide = 1280;
inline constexpr int kShortSide = 720;

/// The poster of `appName`; landscape is kLongSide wide, portrait kLongSide high.
pictures::RgbPicture paintHouseAd(std::string_view appName, bool landscape);

}  // namespace pool::services::houseads
