/*
 * Draws advertising pictures in code from a small product table. A still and an animated clip
 * share one scene painter, which takes a phase and a text scale: the still paints a single phase
 * and adds a button, while the clip paints evenly spaced phases and copies them into one grid. A
 * creative number selects the product, so the same number gives the same artwork.
 */
#include "services/ads/AdCreatives.h"

#include "services/pictures/Painter.h"

#include <cmath>

namespace pool::services::ads {

using pictures::mix;
using pictures::Painter;
using pictures::RgbPicture;

namespace {

constexpr AdProduct kProducts[] = {
    {"Turbo Karts", "Race your friends!", 0x1d4ed8, 0xfacc15},
    {"Gem Rush", "Match three, win big", 0x7e22ce, 0x22d3ee},
    {"Fizzy Pop", "The taste of summer", 0xdc2626, 0xfde68a},
    {"Farm Days", "Grow your own farm", 0x15803d, 0xfb923c},
};

constexpr double kPi = 3.14159265358979323846;

// A frame of the product's scene: a ball bouncing across stripes, at phase t in [0, 1).
void paintScene(RgbPicture& picture, const AdProduct& p, double t, int scale) {
    Painter paint(picture);
    paint.verticalGradient(mix(p.ground, 0xffffff, 0.25), mix(p.ground, 0x000000, 0.45));
    int w = picture.width, h = picture.height;
    for (int i = 0; i < 6; ++i) {
        // Stripes sit w/5 apart and move one spacing as t goes from 0 to 1, so the clip repeats
        // without a jump in the floor. With w = 640 and t = 0 they start at -64, 64, 192 and so on
        // up to 576; the first is off the left edge, ready to slide in.
        int x = static_cast<int>(std::fmod(i * w / 5.0 + t * w / 5.0, w + w / 5.0)) - w / 10;
        paint.rect(x, h * 3 / 4, w / 20, h / 4, mix(p.ground, 0xffffff, 0.15));
    }
    // The absolute sine gives two hops per cycle, touching down at t = 0 and 0.5.
    double bounce = std::abs(std::sin(t * 2 * kPi));
    double cx = w * (0.2 + 0.6 * t), cy = h * (0.68 - 0.3 * bounce), r = h * 0.09;
    // The shadow goes first so the ball covers it, and it shrinks to 0.7 of its size as the ball
    // rises.
    paint.disc(cx + r * 0.15, h * 0.74, r * (0.7 + 0.3 * (1 - bounce)), mix(p.ground, 0x000000, 0.6));
    paint.disc(cx, cy, r, p.accent);
    paint.disc(cx - r * 0.35, cy - r * 0.35, r * 0.25, mix(p.accent, 0xffffff, 0.6));
    paint.centredText(p.name, h / 10, 4 * scale, 0xffffff);
    paint.centredText(p.slogan, h / 10 + 40 * scale, 2 * scale, mix(p.accent, 0xffffff, 0.3));
}

// Copies row by row, three entries per pixel. Nothing is clipped, so the frame must fit wholly
// inside the target at this offset.
void copyInto(RgbPicture& target, const RgbPicture& frame, int left, int top) {
    for (int y = 0; y < frame.height; ++y) {
        const auto* from = &frame.pixels[static_cast<std::size_t>(y) * frame.width * 3];
        auto* to = &target.pixels[(static_cast<std::size_t>(top + y) * target.width + left) * 3];
        std::copy(from, from + frame.width * 3, to);
    }
}

}  // namespace

int productCount() { return static_cast<int>(std::size(kProducts)); }

// The second modulo brings negative numbers into range: with four products, -1 gives -1, then 3,
// and 5 gives 1.
const AdProduct& product(int creative) { return kProducts[((creative % productCount()) + productCount()) % productCount()]; }

RgbPicture paintInterstitial(int creative) {
    RgbPicture picture(kPictureWidth, kPictureHeight);
    const auto& p = product(creative);
    paintScene(picture, p, 0.45, 2);
    Painter paint(picture);
    int buttonW = 420, buttonH = 96;
    int left = (kPictureWidth - buttonW) / 2, top = kPictureHeight - 150;
    paint.rect(left, top, buttonW, buttonH, p.accent);
    paint.text("PLAY FREE", left + (buttonW - Painter::textWidth("PLAY FREE", 6)) / 2, top + 27, 6,
               mix(p.ground, 0x000000, 0.5));
    return picture;
}

RgbPicture paintClip(int creative) {
    const auto& p = product(creative);
    // Rounds up so a partly filled last row still gets space; 12 frames in 4 columns need 3 rows.
    int rows = (kClipFrames + kClipColumns - 1) / kClipColumns;
    RgbPicture grid(kClipFrameWidth * kClipColumns, kClipFrameHeight * rows);
    for (int i = 0; i < kClipFrames; ++i) {
        RgbPicture frame(kClipFrameWidth, kClipFrameHeight);
        // The phase stops at 11/12, because phase 1 would lie outside the scene's range.
        paintScene(frame, p, double(i) / kClipFrames, 1);
        // Frame 5 lands in column 1, row 1, at pixel (640, 360).
        copyInto(grid, frame, (i % kClipColumns) * kClipFrameWidth, (i / kClipColumns) * kClipFrameHeight);
    }
    return grid;
}

}  // namespace pool::services::ads
