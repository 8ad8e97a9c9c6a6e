#pragma once
// A picture in memory: RGBA, 8 bits a channel, rows from the top. Procedural pictures are drawn
// into it; the renderer makes textures from it.

#include "Color.h"

#include <cstdint>
#include <vector>

namespace pool::engine {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color::clear());

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    /// Pixels outside the picture are ignored on write and read as clear.
    void setPixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    /// Draws c over the pixel with alpha blending.
    void blendPixel(int x, int y, Color c);

    /// RGBA bytes, width * height * 4, row by row from the top.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace pool::engine
