/*
 * Builds the ten digits as polylines and measures how far a point lies from them. makeGlyphs lays
 * out the strokes once, in a box with its origin at the bottom left; distanceToDigits moves the
 * point into the box of each digit in turn and keeps the smallest distance. The caller picks the
 * line thickness by comparing that distance with a limit of its own.
 */
#include "DigitFont.h"

#include "Raster.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace pool::game::assets {

namespace {

constexpr float kGlyphWidth = 0.6f;
constexpr float kGap = 0.2f;
constexpr float kPi = std::numbers::pi_v<float>;

using Stroke = std::vector<Point>;
using Glyph = std::vector<Stroke>;

// An arc in glyph space (y up), angles in radians counter-clockwise from +x.
Stroke arc(float cx, float cy, float rx, float ry, float from, float to, int segments = 16) {
    Stroke points;
    // Counts up to and including `segments`, so both ends are in the stroke and a full turn
    // closes. When `from` is above `to`, the arc runs clockwise.
    for (int i = 0; i <= segments; ++i) {
        float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

// The last point of `first` and the first of `then` become neighbours, so a straight segment links
// the two parts.
Stroke joined(Stroke first, const Stroke& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

std::array<Glyph, 10> makeGlyphs() {
    std::array<Glyph, 10> g;
    g[0] = {arc(0.3f, 0.5f, 0.28f, 0.48f, 0, 2 * kPi, 28)};
    g[1] = {{{0.1f, 0.78f}, {0.34f, 0.98f}, {0.34f, 0.02f}}};
    g[2] = {
        joined(arc(0.3f, 0.71f, 0.27f, 0.27f, 0.85f * kPi, -0.22f * kPi), {{0.03f, 0.02f}, {0.6f, 0.02f}})};
    g[3] = {arc(0.3f, 0.755f, 0.24f, 0.225f, 0.8f * kPi, -0.5f * kPi),
            arc(0.3f, 0.27f, 0.27f, 0.25f, 0.5f * kPi, -0.8f * kPi)};
    g[4] = {{{0.46f, 0.02f}, {0.46f, 0.98f}, {0.02f, 0.32f}, {0.6f, 0.32f}}};
    g[5] = {joined({{0.55f, 0.98f}, {0.09f, 0.98f}, {0.05f, 0.55f}},
                   arc(0.3f, 0.31f, 0.28f, 0.29f, 0.78f * kPi, -0.8f * kPi))};
    g[6] = {joined({{0.52f, 0.94f}, {0.32f, 0.98f}, {0.12f, 0.86f}, {0.03f, 0.6f}},
                   arc(0.3f, 0.3f, 0.27f, 0.28f, kPi, 3 * kPi, 28))};
    g[7] = {{{0.02f, 0.98f}, {0.6f, 0.98f}, {0.22f, 0.02f}}};
    g[8] = {arc(0.3f, 0.755f, 0.22f, 0.225f, 0, 2 * kPi, 24), arc(0.3f, 0.27f, 0.27f, 0.26f, 0, 2 * kPi, 28)};
    g[9] = {joined(arc(0.3f, 0.7f, 0.27f, 0.28f, 0, 2 * kPi, 28),
                   {{0.57f, 0.45f}, {0.5f, 0.2f}, {0.3f, 0.03f}, {0.08f, 0.06f}})};
    return g;
}

float distanceToGlyph(const Glyph& glyph, Point p) {
    float nearest = std::numeric_limits<float>::max();
    for (const Stroke& stroke : glyph)
        for (std::size_t i = 1; i < stroke.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(p, stroke[i - 1], stroke[i]));
    return nearest;
}

}  // namespace

float digitsWidth(std::string_view digits) {
    // Without this, size() - 1 would wrap round to a huge unsigned number.
    if (digits.empty()) return 0;
    return static_cast<float>(digits.size()) * kGlyphWidth + static_cast<float>(digits.size() - 1) * kGap;
}

float distanceToDigits(std::string_view digits, float x, float y) {
    static const std::array<Glyph, 10> glyphs = makeGlyphs();  // constant after its first use
    float nearest = std::numeric_limits<float>::max();
    // For "10" the width is 1.4, so the text starts at -0.7 and the box of the second digit at
    // 0.1.
    float left = -digitsWidth(digits) / 2;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        char c = digits[i];
        // A skipped character still takes up its cell, because the position comes from i. Text
        // without digits leaves the result at the largest float.
        if (c < '0' || c > '9') continue;
        Point local{x - (left + static_cast<float>(i) * (kGlyphWidth + kGap)), y + 0.5f};
        nearest = std::min(nearest, distanceToGlyph(glyphs[static_cast<std::size_t>(c - '0')], local));
    }
    return nearest;
}

}  // namespace pool::game::assets
