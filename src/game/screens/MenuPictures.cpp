/*
 * Draws the menu's pictures into fresh images with the raster helpers, each function returning its
 * result by value and keeping no state. Shapes are laid down from back to front, so later calls
 * cover earlier ones and their order matters. Most measures are fractions of the requested size,
 * which lets a picture scale; a few thin lines, dots and insets are fixed in pixels.
 */
#include "game/screens/MenuPictures.h"

#include "game/assets/Raster.h"
#include "game/assets/TablePictures.h"

#include <algorithm>
#include <cmath>

namespace pool::game::screens {

using engine::Color;
using engine::Image;
using namespace assets;

namespace {

// Factors above 1 brighten, so channels are clamped: 0.95 times 1.12 is 1.064 and becomes 1. Alpha
// is left alone.
Color shaded(Color c, float f) { return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a}; }

}  // namespace

Image coinPicture(int size) {
    Image image(size, size);
    float r = size / 2.0f;
    Point c{r, r};
    fillCircle(image, c, r * 0.98f, Color::fromBytes(150, 92, 10));
    fillCircle(image, c, r * 0.90f, Color::fromBytes(248, 196, 52));
    fillCircle(image, c, r * 0.72f, Color::fromBytes(255, 214, 84));
    strokeCircle(image, c, r * 0.72f, r * 0.06f, Color::fromBytes(196, 132, 20));
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at the smallest y. Even ones lie at 0.46 of the
        // radius and odd ones at 0.2, which makes five tips with notches between them.
        float a = -1.5707963f + i * 0.6283185f;
        float rr = (i % 2 == 0 ? 0.46f : 0.2f) * r;
        star.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    // The star as triangles from the centre (the polygon is not convex).
    for (int i = 0; i < 10; ++i) fillConvexPolygon(image, {c, star[i], star[(i + 1) % 10]}, Color::fromBytes(200, 134, 18));
    fillEllipse(image, {r * 0.7f, r * 0.55f}, r * 0.22f, r * 0.12f, Color{1, 1, 1, 0.35f});
    return image;
}

Image tableThumbnail(int table, int width, int height) {
    const TableStyle& style = tableStyle(table);
    Image image(width, height);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // The frame is measured from the height alone: at height 100 the rail is 10, the cushion 3.5
    // and a pocket's radius 6.2.
    float rail = h * 0.1f;
    fillRoundedRect(image, 0, 0, w, h, rail * 0.9f, style.woodDark);
    fillRoundedRect(image, 2, 2, w - 2, h - 2, rail * 0.8f, style.wood);
    float cushion = rail * 0.35f;
    // Filled as one whole rectangle; the cloth loop then overwrites the inside and leaves only the
    // cushion's rim visible.
    fillRect(image, rail - cushion, rail - cushion, w - rail + cushion, h - rail + cushion, shaded(style.cloth, 0.7f));
    // The cloth, lighter in the middle.
    for (int y = static_cast<int>(rail); y < static_cast<int>(h - rail); ++y)
        for (int x = static_cast<int>(rail); x < static_cast<int>(w - rail); ++x) {
            // Offsets from the middle, scaled to run from -1 to 1. For a 200 by 100 picture the
            // centre gets factor 1.12, and the cloth corner at (10, 10) has dx -0.9 and dy -0.8,
            // so about 0.76.
            float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
            image.setPixel(x, y, shaded(style.cloth, 1.12f - 0.25f * (dx * dx + dy * dy)));
        }
    float pr = rail * 0.62f;
    for (Point p : {Point{rail, rail}, Point{w / 2, rail * 0.85f}, Point{w - rail, rail}, Point{rail, h - rail},
                    Point{w / 2, h - rail * 0.85f}, Point{w - rail, h - rail}})
        fillCircle(image, p, pr, Color::fromBytes(12, 12, 14));
    // Sights on the rails and the head string with its spot.
    for (int i = 1; i < 8; ++i) {
        // The fourth mark would fall at half the width, where the middle pockets are.
        if (i == 4) continue;
        float x = w * i / 8.0f;
        fillCircle(image, {x, rail * 0.45f}, rail * 0.09f, Color::fromBytes(240, 232, 200));
        fillCircle(image, {x, h - rail * 0.45f}, rail * 0.09f, Color::fromBytes(240, 232, 200));
    }
    // A quarter of the way along the cloth: with width 200 and rail 10 the line is at 55, and the
    // spot below at 145.
    float headX = rail + (w - 2 * rail) * 0.25f;
    strokeSegment(image, {headX, rail + 2}, {headX, h - rail - 2}, 1.2f, Color{1, 1, 1, 0.25f});
    fillCircle(image, {rail + (w - 2 * rail) * 0.75f, h / 2}, 2.2f, Color{1, 1, 1, 0.6f});
    return image;
}

Image pencilPicture(int size) {
    Image image(size, size);
    float r = size / 2.0f;
    fillCircle(image, {r, r}, r * 0.96f, Color::fromBytes(60, 74, 96));
    Point a{r * 0.55f, r * 1.45f}, b{r * 1.4f, r * 0.6f};
    strokeSegment(image, a, b, r * 0.28f, Color::fromBytes(250, 200, 70));
    // Drawn over the end of the body at the same width, so it recolours that end.
    strokeSegment(image, {b.x - r * 0.12f, b.y + r * 0.12f}, b, r * 0.28f, Color::fromBytes(236, 120, 120));
    fillConvexPolygon(image, {{a.x - r * 0.2f, a.y + r * 0.2f}, {a.x + r * 0.1f, a.y - r * 0.1f}, {a.x - r * 0.1f, a.y + r * 0.1f}},
                      Color::fromBytes(40, 40, 40));
    return image;
}

}  // namespace pool::game::screens
