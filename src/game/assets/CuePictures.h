#pragma once
// The cue pictures, one per cue of the shop: a long thin cue lying along x, the butt at the left
// edge and the tip at the right edge, on a transparent background. Each cue has its own butt,
// wrap and forearm colours and its own inlay pattern.

#include "platform/engine/core/Image.h"

namespace pool::game::assets {

inline constexpr int kCuePictureWidth = 1024;
inline constexpr int kCuePictureHeight = 28;

/// How many cue pictures there are (cues 0 .. cueCount() - 1).
int cueCount();
/// The picture of cue `index` (clamped into range).
engine::Image cuePicture(int index, int width = kCuePictureWidth, int height = kCuePictureHeight);

}  // namespace pool::game::assets
