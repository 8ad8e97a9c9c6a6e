#pragma once
// The pictures of the sixteen balls, drawn as equirectangular textures (longitude across,
// latitude down, the north pole on the top row) so that a renderer can wrap them on a sphere.
// Longitude 0 is the middle column: each object ball shows its number in a white circle there
// and at longitude 180 (the left and right edges). Stripes (9 to 15) are a band of colour around
// the equator with white caps; the cue ball is plain white with a small red dot at both spots.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"

namespace pool::game::assets {

inline constexpr int kBallPictureWidth = 256;
inline constexpr int kBallPictureHeight = 128;

/// The colour of ball 1 to 15 (the white of the cue ball for 0).
engine::Color ballColor(int number);
/// True for 9 to 15.
bool isStripedBall(int number);
/// Ball 0 (the cue ball) to 15; a number outside that gives an empty picture.
engine::Image ballPicture(int number, int width = kBallPictureWidth, int height = kBallPictureHeight);
/// The soft round shadow that follows each ball on the table, 64x64, darkest in the middle.
engine::Image ballShadowPicture(int size = 64);

}  // namespace pool::game::assets
