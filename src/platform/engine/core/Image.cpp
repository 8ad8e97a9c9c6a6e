/*
 * Turns float colours into clamped RGBA bytes and back, with four bytes a pixel in one row-major
 * array. Blending goes through pixel and setPixel, so it shares their rounding and bounds checks.
 */
#include "Image.h"

#include <algorithm>

namespace pool::engine {

namespace {
// Adding 0.5 rounds to nearest instead of down: 0.5 gives 128.0 and is stored as 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Image::Image(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      bytes_(static_cast<std::size_t>(width_) * height_ * 4) {
    const std::uint8_t pixel[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 0) return;  // already zero
    for (std::size_t i = 0; i < bytes_.size(); i += 4) std::copy(pixel, pixel + 4, bytes_.begin() + i);
}

void Image::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Widened before multiplying, to avoid int overflow. In a picture 10 wide, (3, 2) starts at
    // byte (2 * 10 + 3) * 4 = 92.
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    bytes_[i] = toByte(c.r);
    bytes_[i + 1] = toByte(c.g);
    bytes_[i + 2] = toByte(c.b);
    bytes_[i + 3] = toByte(c.a);
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return Color::fromBytes(bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]);
}

void Image::blendPixel(int x, int y, Color c) {
    Color under = pixel(x, y);
    float a = c.a + under.a * (1 - c.a);
    // With no coverage at all, mix would divide by zero.
    if (a <= 0) return setPixel(x, y, Color::clear());
    // Colours are stored unpremultiplied, hence the division by a. Half-transparent white over
    // opaque black gives a = 1 and 0.5 grey; over a clear pixel it stays white with alpha 0.5.
    auto mix = [&](float top, float bottom) { return (top * c.a + bottom * under.a * (1 - c.a)) / a; };
    setPixel(x, y, {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), a});
}

}  // namespace pool::engine
