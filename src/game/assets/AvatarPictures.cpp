/*
 * Paints small portraits from plain shapes. An index is wrapped into range and turned into a Face,
 * a plain description, and the drawing functions then paint that description in layers from back
 * to front, each covering part of the one before. Positions are written as fixed pixel coordinates
 * for a square of 128, so the shapes do not follow a change of kAvatarPictureSize. The picture for
 * a player without an avatar shares the ground and the shoulder outline but needs no Face.
 */
#include "AvatarPictures.h"

#include "Raster.h"

#include <array>
#include <cmath>
#include <numbers>

namespace pool::game::assets {

namespace {

constexpr int kAvatars = 16;
constexpr float kPi = std::numbers::pi_v<float>;

constexpr std::array<Color, 8> kGrounds = {{{0.27f, 0.55f, 0.85f, 1},
                                            {0.93f, 0.55f, 0.25f, 1},
                                            {0.4f, 0.72f, 0.45f, 1},
                                            {0.75f, 0.4f, 0.7f, 1},
                                            {0.95f, 0.8f, 0.3f, 1},
                                            {0.3f, 0.75f, 0.75f, 1},
                                            {0.85f, 0.35f, 0.38f, 1},
                                            {0.55f, 0.55f, 0.62f, 1}}};
constexpr std::array<Color, 6> kSkins = {{{0.99f, 0.86f, 0.74f, 1},
                                          {0.95f, 0.76f, 0.6f, 1},
                                          {0.86f, 0.64f, 0.46f, 1},
                                          {0.7f, 0.5f, 0.34f, 1},
                                          {0.52f, 0.35f, 0.23f, 1},
                                          {0.36f, 0.24f, 0.16f, 1}}};
constexpr std::array<Color, 6> kHairs = {{{0.08f, 0.07f, 0.06f, 1},
                                          {0.3f, 0.18f, 0.1f, 1},
                                          {0.55f, 0.36f, 0.18f, 1},
                                          {0.92f, 0.78f, 0.42f, 1},
                                          {0.7f, 0.28f, 0.1f, 1},
                                          {0.7f, 0.7f, 0.72f, 1}}};
constexpr std::array<Color, 6> kShirts = {{{0.15f, 0.2f, 0.45f, 1},
                                           {0.75f, 0.15f, 0.15f, 1},
                                           {0.15f, 0.5f, 0.3f, 1},
                                           {0.95f, 0.95f, 0.95f, 1},
                                           {0.2f, 0.2f, 0.2f, 1},
                                           {0.9f, 0.6f, 0.1f, 1}}};

// The order matters because faceOf casts index % 5 to this type. A new style needs that 5 raised
// and a case in drawHairOnTop.
enum class Hair { Short, Long, Bald, Curly, Bun };

struct Face {
    Color ground, skin, hair, shirt;
    Hair hairStyle;
    bool glasses;
    bool beard;
    float smile;  // how much the mouth curves
};

template <std::size_t N>
Color pick(const std::array<Color, N>& palette, Noise& noise) {
    return palette[static_cast<std::size_t>(noise.below(static_cast<int>(N)))];
}

// Each index draws from its own seed; the ground follows the index so neighbours always differ.
Face faceOf(int index) {
    // The seed depends on the index alone: 0 gives 17 and 3 gives 23774.
    Noise noise(static_cast<std::uint64_t>(index) * 7919u + 17u);
    Face f;
    f.ground = kGrounds[static_cast<std::size_t>(index) % kGrounds.size()];
    // Each pick takes a draw from the same noise, so moving, adding or removing one changes the
    // features chosen after it.
    f.skin = pick(kSkins, noise);
    f.hair = pick(kHairs, noise);
    f.shirt = pick(kShirts, noise);
    // Taken from the index and not from the noise, so the styles come round in turn: index 7 gives
    // 2, Bald.
    f.hairStyle = static_cast<Hair>(index % 5);
    f.glasses = noise.uniform() < 0.25f;
    // Long hair rules out a beard and also skips its draw, so for those faces the smile takes the
    // number the beard test would have used.
    f.beard = f.hairStyle != Hair::Long && noise.uniform() < 0.3f;
    f.smile = noise.range(0.25f, 1.0f);
    return f;
}

// A factor above 1 lightens instead, as drawGround does near its centre.
Color darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

void drawGround(Image& image, Color ground) {
    const float size = static_cast<float>(image.width());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Distance from a point 40 percent down, behind the head, as a share of the picture's
            // size. The factor is 1.1 there and falls to about 0.75 in the bottom corners.
            float d =
                std::hypot(static_cast<float>(x) - size / 2, static_cast<float>(y) - size * 0.4f) / size;
            image.setPixel(x, y, darker(ground, 1.1f - 0.45f * d));
        }
}

// Painted before the body so that the head hides the middle of the long hair. The bun spans rows 5
// to 31, and the cap of hair added later covers it from row 22 down.
void drawHairBehind(Image& image, const Face& f) {
    if (f.hairStyle == Hair::Long) fillRoundedRect(image, 30, 30, 98, 112, 30, darker(f.hair, 0.9f));
    if (f.hairStyle == Hair::Bun) fillCircle(image, {64, 18}, 13, f.hair);
}

void drawBody(Image& image, const Face& f) {
    // The centre lies below the picture, so only the top of the ellipse shows, from row 100, as
    // shoulders.
    fillEllipse(image, {64, 142}, 54, 42, f.shirt);
    fillRect(image, 55, 86, 73, 106, darker(f.skin, 0.88f));
    fillConvexPolygon(image, {{52, 101}, {76, 101}, {64, 116}}, darker(f.skin, 0.88f));  // the open collar
    // The ears come before the head, whose sides at x = 35 and 93 run through their centres and
    // hide the inner halves.
    fillEllipse(image, {35, 64}, 5, 8, darker(f.skin, 0.95f));
    fillEllipse(image, {93, 64}, 5, 8, darker(f.skin, 0.95f));
    fillEllipse(image, {64, 62}, 29, 35, f.skin);
}

void drawHairOnTop(Image& image, const Face& f) {
    switch (f.hairStyle) {
        case Hair::Bald:
            fillEllipse(image, {37, 52}, 5, 9, f.hair);
            fillEllipse(image, {91, 52}, 5, 9, f.hair);
            break;
        case Hair::Curly:
            for (int i = 0; i < 9; ++i) {
                // Nine curls spread from 0.05 pi to 0.95 pi, right to left over the crown. The
                // middle one, i = 4, has a = pi / 2 and sits at (64, 24); the sine is subtracted
                // because rows count downwards.
                float a = kPi * (0.05f + 0.9f * static_cast<float>(i) / 8);
                fillCircle(image, {64 + 28 * std::cos(a), 46 - 22 * std::sin(a)}, 10, f.hair);
            }
            break;
        // These three share the same cap and side locks; what tells them apart was painted by
        // drawHairBehind.
        case Hair::Short:
        case Hair::Long:
        case Hair::Bun:
            fillEllipse(image, {64, 37}, 31, 15, f.hair);
            fillEllipse(image, {38, 48}, 7, 14, f.hair);
            fillEllipse(image, {90, 48}, 7, 14, f.hair);
            break;
    }
}

void drawFeatures(Image& image, const Face& f) {
    constexpr Color kEyeWhite{0.98f, 0.98f, 0.98f, 1};
    constexpr Color kPupil{0.12f, 0.1f, 0.1f, 1};
    // The beard goes first so that the cheeks, nose and mouth are drawn over it.
    if (f.beard) fillEllipse(image, {64, 84}, 24, 14, darker(f.hair, 0.95f));
    for (float side : {-1.0f, 1.0f}) {
        Point eye{64 + side * 11, 62};
        fillEllipse(image, eye, 5.5f, 4.2f, kEyeWhite);
        fillCircle(image, {eye.x, eye.y + 0.5f}, 2.6f, kPupil);
        strokeSegment(image, {eye.x - 6, 53}, {eye.x + 5, 52.5f - side * 0.8f}, 2.4f, darker(f.hair, 0.8f));
        fillCircle(image, {64 + side * 17, 74}, 4.5f, Color{0.95f, 0.45f, 0.45f, 0.25f});
        if (f.glasses) strokeCircle(image, eye, 8.5f, 1.8f, Color{0.1f, 0.1f, 0.12f, 1});
    }
    // The lenses are centred at x = 53 and 75 with radius 8.5, so their inner sides lie at 61.5
    // and 66.5 and the bridge overlaps both slightly.
    if (f.glasses) strokeSegment(image, {61, 61}, {67, 61}, 1.8f, Color{0.1f, 0.1f, 0.12f, 1});
    strokePolyline(image, {{64, 64}, {61.5f, 73}, {65, 74}}, 1.8f, darker(f.skin, 0.72f));
    // A smile of 0.25 to 1 gives a depth of 3.25 to 7. The centre is raised by that same depth, so
    // the ellipse's lowest row stays at 80 however strong the smile.
    float depth = 2 + 5 * f.smile;
    strokePolyline(image, arcPoints({64, 80 - depth}, 9, depth, -0.15f * kPi, -0.85f * kPi, 12), 2.4f,
                   Color{0.55f, 0.15f, 0.15f, 1});
}

}  // namespace

int avatarCount() {
    return kAvatars;
}

Image avatarPicture(int index) {
    // The remainder of a negative number is negative or zero in C++, so the count is added and the
    // remainder taken again: -1 becomes 15 and 16 becomes 0. faceOf relies on an index that is not
    // negative.
    index = ((index % kAvatars) + kAvatars) % kAvatars;
    Face face = faceOf(index);
    Image image(kAvatarPictureSize, kAvatarPictureSize);
    drawGround(image, face.ground);
    drawHairBehind(image, face);
    drawBody(image, face);
    drawHairOnTop(image, face);
    drawFeatures(image, face);
    return image;
}

Image noAvatarPicture() {
    constexpr Color kShape{0.78f, 0.78f, 0.8f, 1};
    Image image(kAvatarPictureSize, kAvatarPictureSize);
    drawGround(image, Color{0.45f, 0.46f, 0.5f, 1});
    fillEllipse(image, {64, 142}, 54, 42, kShape);
    // With no neck drawn, the head ends at row 93 and the shoulders start at 100, leaving a strip
    // of ground between them.
    fillEllipse(image, {64, 60}, 28, 33, kShape);
    return image;
}

}  // namespace pool::game::assets
