#pragma once
// A small PNG writer (8-bit RGB, one zlib-compressed IDAT) for the pictures the stand-in serves.

#include <cstdint>
#include <string>
#include <vector>

namespace pool::services::pictures {

/// An RGB picture, row after row, 3 bytes per pixel.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {}
    void set(int x, int y, std::uint32_t rgb) {
        auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    }
};

/// The PNG file of the picture.
std::string encodePng(const RgbPicture& picture);

}  // namespace pool::services::pictures
