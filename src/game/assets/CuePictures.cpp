/*
 * Paints a cue pixel by pixel from a table of styles. For each column cuePicture works out t, the
 * position from butt to tip, and the radius there; for each pixel it works out how far across the
 * body it lies. materialAt turns that pair into a flat colour, leaving the forearm to
 * forearmColor, and shaded then gives the colour its roundness. A new cue is a new row in kCues,
 * with the array size raised to match; cueCount follows from the table.
 */
#include "CuePictures.h"

#include "Raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pool::game::assets {

namespace {

enum class Inlay { Plain, Points, Rings, Stripes, Diamonds };

// The rows of kCues fill these fields by position, so changing the order here silently swaps
// colours between parts.
struct CueStyle {
    Color butt;
    Color wrap;
    Color forearm;
    Color inlay;
    Color joint;
    Inlay pattern;
};

constexpr Color kSilver{0.78f, 0.8f, 0.84f, 1};
constexpr Color kGold{0.86f, 0.68f, 0.24f, 1};
constexpr Color kIvory{0.95f, 0.93f, 0.86f, 1};

// The row number is the cue index that cuePicture takes, so moving a row changes which cue a
// caller gets.
const std::array<CueStyle, 12> kCues = {{
    {{0.3f, 0.15f, 0.07f, 1},
     {0.12f, 0.12f, 0.12f, 1},
     {0.55f, 0.33f, 0.16f, 1},
     kIvory,
     kSilver,
     Inlay::Plain},
    {{0.05f, 0.05f, 0.06f, 1},
     {0.75f, 0.1f, 0.1f, 1},
     {0.1f, 0.1f, 0.11f, 1},
     {0.85f, 0.15f, 0.12f, 1},
     kSilver,
     Inlay::Points},
    {{0.08f, 0.16f, 0.45f, 1},
     {0.9f, 0.9f, 0.9f, 1},
     {0.12f, 0.25f, 0.62f, 1},
     kSilver,
     kSilver,
     Inlay::Rings},
    {{0.42f, 0.05f, 0.08f, 1},
     {0.05f, 0.05f, 0.05f, 1},
     {0.62f, 0.12f, 0.14f, 1},
     kGold,
     kGold,
     Inlay::Points},
    {{0.05f, 0.3f, 0.15f, 1},
     {0.2f, 0.2f, 0.2f, 1},
     {0.1f, 0.48f, 0.26f, 1},
     kIvory,
     kSilver,
     Inlay::Diamonds},
    {{0.95f, 0.93f, 0.88f, 1},
     {0.1f, 0.1f, 0.35f, 1},
     {0.92f, 0.9f, 0.84f, 1},
     {0.1f, 0.12f, 0.4f, 1},
     kGold,
     Inlay::Stripes},
    {{0.28f, 0.08f, 0.4f, 1}, {0.85f, 0.75f, 0.2f, 1}, {0.42f, 0.14f, 0.58f, 1}, kGold, kGold, Inlay::Rings},
    {{0.85f, 0.4f, 0.05f, 1},
     {0.08f, 0.08f, 0.08f, 1},
     {0.95f, 0.55f, 0.1f, 1},
     {0.1f, 0.1f, 0.1f, 1},
     kSilver,
     Inlay::Points},
    {{0.1f, 0.1f, 0.1f, 1},
     {0.0f, 0.55f, 0.65f, 1},
     {0.15f, 0.15f, 0.16f, 1},
     {0.0f, 0.75f, 0.85f, 1},
     kSilver,
     Inlay::Stripes},
    {{0.55f, 0.45f, 0.1f, 1},
     {0.3f, 0.05f, 0.05f, 1},
     {0.78f, 0.64f, 0.2f, 1},
     {0.35f, 0.08f, 0.06f, 1},
     kGold,
     Inlay::Diamonds},
    {{0.6f, 0.05f, 0.35f, 1},
     {0.95f, 0.95f, 0.95f, 1},
     {0.8f, 0.15f, 0.5f, 1},
     kIvory,
     kSilver,
     Inlay::Points},
    {{0.02f, 0.02f, 0.02f, 1},
     {0.55f, 0.55f, 0.58f, 1},
     {0.05f, 0.05f, 0.05f, 1},
     kGold,
     kGold,
     Inlay::Rings},
}};

// Where each part of the cue begins, as a share of its length from the butt.
constexpr float kBumperEnd = 0.015f;
// These bounds must keep rising towards the tip, because materialAt tests them in turn and takes
// the first one above t.
constexpr float kWrapStart = 0.2f;
constexpr float kWrapEnd = 0.36f;
constexpr float kForearmStart = 0.37f;
constexpr float kJointStart = 0.6f;
constexpr float kShaftStart = 0.615f;
constexpr float kFerruleStart = 0.975f;
constexpr float kTipStart = 0.99f;
constexpr Color kBumper{0.06f, 0.06f, 0.06f, 1};
constexpr Color kMaple{0.92f, 0.82f, 0.62f, 1};
constexpr Color kFerrule{0.96f, 0.96f, 0.94f, 1};
constexpr Color kTip{0.2f, 0.35f, 0.7f, 1};

bool inBand(float t, float centre, float halfWidth) {
    return std::abs(t - centre) < halfWidth;
}

Color forearmColor(const CueStyle& style, float t, float across) {
    float f = (t - kForearmStart) / (kJointStart - kForearmStart);  // 0..1 along the forearm
    switch (style.pattern) {
        case Inlay::Plain:
            return style.forearm;
        case Inlay::Points:
            // The point is widest at the start of the forearm, 0.85 of the half width, and narrows
            // to nothing at f = 0.8. Beyond that the limit is negative, so only the forearm colour
            // is left. At f = 0.4 it reaches 0.425 to either side.
            return std::abs(across) < 0.85f * (1 - f / 0.8f) ? style.inlay : style.forearm;
        case Inlay::Rings:
            // Seven rings, each filling the first 12% of its seventh of the forearm.
            return std::fmod(f * 7, 1.0f) < 0.12f ? style.inlay : style.forearm;
        case Inlay::Stripes:
            // Two lines along the cue, mirrored about its axis and covering 0.33 to 0.57 of the
            // half width on each side.
            return std::abs(std::abs(across) - 0.45f) < 0.12f ? style.inlay : style.forearm;
        case Inlay::Diamonds: {
            // Five cells along the forearm, with `cell` running from -0.5 to 0.5 in each. The sum
            // below draws a diamond that reaches 0.3 of a cell each way along the cue and 0.5 of
            // the half width across it.
            float cell = std::fmod(f * 5, 1.0f) - 0.5f;
            return std::abs(cell) * 2 + std::abs(across) * 1.2f < 0.6f ? style.inlay : style.forearm;
        }
    }
    return style.forearm;
}

// The colour of the cue at t along it and `across` (-1..1 from edge to edge), before shading.
Color materialAt(const CueStyle& style, float t, float across, float grain) {
    if (t < kBumperEnd) return kBumper;
    // Two thin rings in the joint colour sit near the ends of the butt, each 0.008 of the length,
    // or about 8 pixels at a width of 1024.
    if (t < kWrapStart)
        return inBand(t, 0.05f, 0.004f) || inBand(t, 0.19f, 0.004f) ? style.joint : style.butt;
    if (t < kWrapEnd) {
        // t is at least 0.2 here, so the sum stays above zero and fmod cannot return a negative
        // remainder, which would upset the even stripes.
        float weave = std::fmod(t * 900 + across * 3, 2.0f) < 1 ? 0.85f : 1.0f;  // the linen's diagonal
        return {style.wrap.r * weave, style.wrap.g * weave, style.wrap.b * weave, 1};
    }
    if (t < kForearmStart) return style.joint;
    if (t < kJointStart) return forearmColor(style, t, across);
    if (t < kShaftStart) return style.joint;
    if (t < kFerruleStart) return Color::lerp(kMaple, Color{0.8f, 0.68f, 0.48f, 1}, grain * 0.5f);
    if (t < kTipStart) return kFerrule;
    return kTip;
}

// A round body lit from above: brighter along a line near the top edge.
Color shaded(Color c, float across) {
    // The height of a unit circle at `across`: 1 on the axis and 0 at the edges, so k falls from 1
    // to 0.45. The max keeps rounding from handing sqrt a negative number.
    float depth = std::sqrt(std::max(0.0f, 1 - across * across));
    // The highlight is centred at across = -0.35, which is above the axis because y grows
    // downwards. It adds equally to the three channels, hence the cap at 1.
    float highlight = std::exp(-(across + 0.35f) * (across + 0.35f) * 18) * 0.35f;
    float k = 0.45f + 0.55f * depth;
    return {std::min(c.r * k + highlight, 1.0f), std::min(c.g * k + highlight, 1.0f),
            std::min(c.b * k + highlight, 1.0f), 1};
}

}  // namespace

int cueCount() {
    return static_cast<int>(kCues.size());
}

Image cuePicture(int index, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const CueStyle& style = kCues[static_cast<std::size_t>(std::clamp(index, 0, cueCount() - 1))];
    Image image(width, height);
    const float centre = static_cast<float>(height) / 2;
    // At a height of 28 the radius tapers from 13 at the butt to 7.28 at the tip; the pixel taken
    // off the butt leaves room for its edge.
    const float buttRadius = centre - 1, tipRadius = static_cast<float>(height) * 0.26f;
    for (int x = 0; x < width; ++x) {
        float t = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
        float radius = buttRadius + (tipRadius - buttRadius) * t;
        // Shrinks the outline over the last 0.4% of the length, down to half at the very end; at t
        // = 0.998 the factor is 0.75.
        float tipRound = t > 0.996f ? (1 - (t - 0.996f) / 0.004f * 0.5f) : 1.0f;  // a domed tip
        float grain = valueNoise(static_cast<float>(x) * 0.05f, 0.5f, static_cast<std::uint32_t>(index));
        for (int y = 0; y < height; ++y) {
            float offset = static_cast<float>(y) + 0.5f - centre;
            float covered = coverage(radius * tipRound - std::abs(offset));
            if (covered <= 0) continue;
            // Uses the radius before the tip rounding, so the shading does not squeeze together in
            // the dome. The clamp covers edge pixels whose centre lies just outside the outline.
            float across = std::clamp(offset / radius, -1.0f, 1.0f);
            Color c = shaded(materialAt(style, t, across, grain), across);
            image.setPixel(x, y, c.withAlpha(covered));
        }
    }
    return image;
}

}  // namespace pool::game::assets
