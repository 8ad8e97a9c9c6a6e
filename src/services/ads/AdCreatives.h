#pragma once
// The ads the stand-in serves, all drawn here: full-screen pictures for interstitials and short
// animated clips (frames in a grid) for rewarded videos, for a few made-up products.

#include "services/pictures/PngEncoder.h"

#include <string_view>

namespace pool::services::ads {

/// One product the ads advertise.
struct AdProduct {
    std::string_view name;
    std::string_view slogan;
    std::uint32_t ground;
    std::uint32_t accent;
};

inline constexpr int kPictureWidth = 1280;
inline constexpr int kPictureHeight = 720;
inline constexpr int kClipFrameWidth = 640;
inline constexpr int kClipFrameHeight = 360;
inline constexpr int kClipFrames = 12;
inline constexpr int kClipColumns = 4;
inline constexpr double kClipFrameSeconds = 0.25;

/// How many products there are; creative ids are 0 .. count-1.
int productCount();
const AdProduct& product(int creative);

/// The interstitial picture of a product.
pictures::RgbPicture paintInterstitial(int creative);
/// The clip of a product: kClipFrames frames, kClipColumns to a row.
pictures::RgbPicture paintClip(int creative);

}  // namespace pool::services::ads
