#pragma once
// A small painter over an RgbPicture for the pictures the services serve (ad creatives, house
// ads): gradients, rectangles, discs, rings and upper-case text in a 5x7 pixel font of our own.

#include "services/pictures/PngEncoder.h"

#include <cstdint>
#include <string_view>

namespace pool::services::pictures {

class Painter {
public:
    explicit Painter(RgbPicture& picture) : picture_(picture) {}

    int width() const { return picture_.width; }
    int height() const { return picture_.height; }

    /// Top to bottom from one colour to the other.
    void verticalGradient(std::uint32_t top, std::uint32_t bottom);
    /// Clipped to the picture.
    void rect(int x, int y, int w, int h, std::uint32_t rgb);
    void disc(double cx, double cy, double radius, std::uint32_t rgb);
    void ring(double cx, double cy, double radius, double thickness, std::uint32_t rgb);
    /// Text in the pixel font, each font pixel `scale` pixels wide; letters are shown in upper
    /// case, characters the font lacks as blanks. (x, y) is the top left corner.
    void text(std::string_view text, int x, int y, int scale, std::uint32_t rgb);
    /// The same, centred across the picture.
    void centredText(std::string_view text, int y, int scale, std::uint32_t rgb);
    /// The width `text` takes at `scale`.
    static int textWidth(std::string_view text, int scale);

private:
    void put(int x, int y, std::uint32_t rgb);
    RgbPicture& picture_;
};

/// A blend of two colours, t = 0 gives `a`.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t);

}  // namespace pool::services::pictures
