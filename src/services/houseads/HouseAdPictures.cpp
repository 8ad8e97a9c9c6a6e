/*
 * Paints the poster in layers on one picture, each covering the last: gradient, board, dart, then
 * two lines of text. Positions are fractions of the width and height, so the two orientations
 * differ only in a few chosen values. The board's sectors are written pixel by pixel and clipped
 * here; the rest goes through the Painter.
 */
#include "services/houseads/HouseAdPictures.h"

#include "services/pictures/Painter.h"

#include <algorithm>
#include <cmath>

namespace pool::services::houseads {

using pictures::Painter;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A dart board: alternating sectors and rings, a bull in the middle.
void paintBoard(Painter& paint, pictures::RgbPicture& picture, double cx, double cy, double r) {
    paint.disc(cx, cy, r * 1.12, 0x1f1f1f);
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            // Measured from the pixel's centre; d is the distance as a share of the radius, 1 at
            // the rim.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy) / r;
            if (d > 1 || x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
            // Maps the angle to 20 sectors, turned by half a sector so that one is centred on each
            // axis. Straight right gives 10.5, sector 10; straight left can give 20.5, which the
            // remainder folds back to 0.
            int sector = static_cast<int>(std::floor((std::atan2(dy, dx) + kPi) / (2 * kPi) * 20 + 0.5)) % 20;
            bool ring = (d > 0.58 && d < 0.64) || d > 0.93;
            std::uint32_t colour = sector % 2 ? 0xf5e6c8 : 0x202020;
            if (ring) colour = sector % 2 ? 0x1e8f4e : 0xc8102e;
            picture.set(x, y, colour);
        }
    }
    paint.disc(cx, cy, r * 0.1, 0x1e8f4e);
    paint.disc(cx, cy, r * 0.045, 0xc8102e);
}

void paintDart(Painter& paint, double x, double y, double length) {
    // Each step of (0.8, -0.6) is one pixel long, so the dart runs `length` pixels up and to the
    // right from its thin tip to the wide yellow end.
    for (int i = 0; i < static_cast<int>(length); ++i) {
        double t = i / length;
        paint.disc(x + i * 0.8, y - i * 0.6, t < 0.25 ? 2 : (t > 0.8 ? 9 : 5), t > 0.8 ? 0xfacc15 : 0xd4d4d8);
    }
}

}  // namespace

pictures::RgbPicture paintHouseAd(std::string_view appName, bool landscape) {
    int w = landscape ? kLongSide : kShortSide, h = landscape ? kShortSide : kLongSide;
    pictures::RgbPicture picture(w, h);
    Painter paint(picture);
    paint.verticalGradient(0x0f3d2e, 0x04140f);
    // The shorter side is 720 either way, so the radius is 216 in both orientations.
    double r = std::min(w, h) * 0.3;
    double cx = landscape ? w * 0.3 : w * 0.5, cy = landscape ? h * 0.5 : h * 0.42;
    paintBoard(paint, picture, cx, cy, r);
    paintDart(paint, cx + r * 0.1, cy - r * 0.05, r * 0.9);
    int scale = landscape ? 7 : 8;
    // In landscape the text starts at 716, clear of the board's edge at about 626; in portrait it
    // is centred below the board.
    int textLeft = landscape ? static_cast<int>(w * 0.56) : (w - Painter::textWidth(appName, scale)) / 2;
    int nameTop = landscape ? h / 3 : static_cast<int>(h * 0.72);
    paint.text(appName, textLeft, nameTop, scale, 0xfacc15);
    std::string_view tagline = "NEW FROM THE POOL TEAM";
    int tagScale = landscape ? 3 : 3;
    int tagLeft = landscape ? textLeft : (w - Painter::textWidth(tagline, tagScale)) / 2;
    paint.text(tagline, tagLeft, nameTop + 7 * scale + 30, tagScale, 0xe5e7eb);
    return picture;
}

}  // namespace pool::services::houseads
