#pragma once
// Our own stroke font for the digits on the balls: each digit is a few polylines in a box one
// unit high and 0.6 wide. Text is measured and hit-tested in units of its height, with its box
// centred on the origin and y pointing up, so it can be drawn in any plane (the balls draw it in
// the tangent plane of the sphere, so the numbers do not stretch).

#include <string_view>

namespace pool::game::assets {

/// Width of the text in units of its height.
float digitsWidth(std::string_view digits);
/// Distance from (x, y) to the nearest stroke centre line of the text, in units of its height.
/// Characters other than 0-9 are blanks.
float distanceToDigits(std::string_view digits, float x, float y);

}  // namespace pool::game::assets
