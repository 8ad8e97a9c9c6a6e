/*
 * Computes pictures from formulas, pixel by pixel, and reads no image files. Most shapes go
 * through a signed or radial distance that becomes a one-pixel soft edge, and the speckle depends
 * on coordinates alone, so no state passes from one call to the next. The table is built in passes
 * that share one TableLayout: base pixels are set first, then marks and pockets are blended over
 * them. A ball is worked out backwards, from a pixel of the map to a direction on the unit sphere
 * and from there to a colour.
 */
#include "TestScenePictures.h"

#include "platform/engine/core/Vector3.h"
#include "platform/engine/ui/FontLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace pool::game::testscene {

using engine::Color;
using engine::Image;
using engine::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The edges may be given in falling order, which turns the ramp round: smooth(1, 0.45f, d) is 0 at
// d = 1 and rises to 1 at d = 0.45. They must differ, since their difference is the divisor.
float smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// Signed distance from a point to a rounded rectangle centred at the origin (negative inside).
float roundedBoxDistance(float x, float y, float halfW, float halfH, float radius) {
    // Folding by abs handles all four corners as one. With half sizes 10 and 5 and radius 2, the
    // point (10, 0) gives qx = 2, qy = -3 and a distance of 0, on the edge; the centre gives -5.
    float qx = std::abs(x) - halfW + radius, qy = std::abs(y) - halfH + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

void fillCircle(Image& image, float cx, float cy, float r, Color c) {
    // The box reaches a pixel past the radius on each side so that the soft edge is not cut off.
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 across one pixel centred on the rim: for r = 5 it is 1 at
            // distance 4.5, a half at 5 and 0 at 5.5.
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0) image.blendPixel(x, y, c.withAlpha(c.a * cover));
        }
}

// Alpha stays as it is and nothing is clamped, so a factor above 1 lightens the colour.
Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

/// Small deterministic noise in -1..1 so the felt and the wood are not flat.
float grain(int x, int y) {
    // The hash is done in unsigned numbers because their overflow wraps by definition, while
    // signed overflow would be undefined.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 32767.5f - 1;
}

const std::array<Color, 8> kBallColors = {
    Color::fromBytes(245, 245, 238),  // cue ball
    Color::fromBytes(247, 196, 20),   // 1 yellow
    Color::fromBytes(22, 72, 180),    // 2 blue
    Color::fromBytes(214, 36, 32),    // 3 red
    Color::fromBytes(92, 44, 150),    // 4 purple
    Color::fromBytes(240, 112, 20),   // 5 orange
    Color::fromBytes(20, 128, 60),    // 6 green
    Color::fromBytes(128, 24, 36),    // 7 maroon
};

// Expects 0 to 15. The 8 has no place in the table, and a striped ball takes the colour of the
// solid eight below it: 9 reads entry 1 and 15 reads entry 7.
Color ballColor(int number) {
    if (number == 8) return Color::fromBytes(18, 18, 20);
    return kBallColors[static_cast<std::size_t>(number > 8 ? number - 8 : number)];
}

/// The ball's printed number: dark ink on a white disc, seen on the sphere.
struct NumberMark {
    Image glyphs;
    float halfSize = 0.3f;  // tangent-plane units covered by the glyphs' larger side, each way

    /// The ink (0..1) at tangent-plane point (tx, ty), y up.
    float inkAt(float tx, float ty) const {
        if (glyphs.empty()) return 0;
        // Pixels per tangent-plane unit: glyphs 60 wide and 30 high give 60 / 0.6 = 100, so the
        // point (0.1, 0.1) reads pixel (40, 5). The row is subtracted because picture rows count
        // downwards.
        float scale = std::max(glyphs.width(), glyphs.height()) / (2 * halfSize);
        int x = static_cast<int>(glyphs.width() / 2.0f + tx * scale);
        int y = static_cast<int>(glyphs.height() / 2.0f - ty * scale);
        return glyphs.pixel(x, y).a;
    }
};

/// Where the parts of the table lie in its picture, in pixels.
struct TableLayout {
    // Fields are initialised in the order they are declared, and the felt bounds are computed from
    // width, height, rail and cushion, so those must stay ahead of them. At 100 pixels a unit the
    // rail is 62 wide, the cushion 24, and the felt starts 86 pixels in.
    float width, height, ppu;
    float rail, cushion;
    float feltL, feltR, feltT, feltB;

    TableLayout(int w, int h, float pixelsPerUnit)
        : width(static_cast<float>(w)),
          height(static_cast<float>(h)),
          ppu(pixelsPerUnit),
          rail(0.62f * ppu),
          cushion(0.24f * ppu),
          feltL(rail + cushion),
          feltR(width - rail - cushion),
          feltT(rail + cushion),
          feltB(height - rail - cushion) {}
};

Color tablePixel(const TableLayout& t, int x, int y) {
    const Color wood = Color::fromBytes(104, 58, 30), felt = Color::fromBytes(24, 122, 64),
                cushionColor = Color::fromBytes(18, 96, 50);
    float px = x + 0.5f, py = y + 0.5f, cx = t.width / 2, cy = t.height / 2;
    // Both distances are negative inside their rectangle: outer tells how deep the pixel lies in
    // the table, and a positive inRail means it has not yet passed the rail's inner edge.
    float outer = roundedBoxDistance(px - cx, py - cy, cx, cy, 0.5f * t.ppu);
    float inRail = roundedBoxDistance(px - cx, py - cy, cx - t.rail, cy - t.rail, 0.08f * t.ppu);
    Color c;
    if (inRail > 0) {  // the wooden rail, lighter towards its inner edge
        // Dividing x by 3 gives three neighbouring columns the same grain, which stretches the
        // speckle into short streaks along x.
        c = shade(wood, 0.75f + 0.35f * std::clamp(-outer / t.rail, 0.0f, 1.0f) + 0.04f * grain(x / 3, y));
    } else if (px < t.feltL || px > t.feltR || py < t.feltT || py > t.feltB) {
        // The distance to the nearest inner rail edge, so the cushion brightens from 0.8 beside
        // the wood to 1.1 where it meets the felt.
        float edge = std::min({px - t.rail, t.width - t.rail - px, py - t.rail, t.height - t.rail - py});
        c = shade(cushionColor, 0.8f + 0.3f * std::clamp(edge / t.cushion, 0.0f, 1.0f));
    } else {  // the felt, a little darker towards the rails
        float dx = (px - cx) / cx, dy = (py - cy) / cy;
        c = shade(felt, 1.08f - 0.22f * (dx * dx + dy * dy) + 0.015f * grain(x, y));
    }
    // Alpha comes from the outer edge alone, which leaves the area beyond the rounded corners
    // transparent.
    return c.withAlpha(std::clamp(0.5f - outer, 0.0f, 1.0f));
}

/// Three diamonds between neighbouring pockets on every rail; the head string and the foot spot.
void paintMarks(Image& image, const TableLayout& t) {
    const Color ivory = Color::fromBytes(236, 226, 196);
    const float r = 0.06f * t.ppu;
    for (int i = 1; i < 8; ++i) {
        // The fourth of the eight divisions is the middle of the long side, where a pocket goes.
        if (i == 4) continue;
        float x = t.feltL + (t.feltR - t.feltL) * i / 8.0f;
        fillCircle(image, x, t.rail / 2, r, ivory);
        fillCircle(image, x, t.height - t.rail / 2, r, ivory);
    }
    for (int i = 1; i < 4; ++i) {
        float y = t.feltT + (t.feltB - t.feltT) * i / 4.0f;
        fillCircle(image, t.rail / 2, y, r, ivory);
        fillCircle(image, t.width - t.rail / 2, y, r, ivory);
    }
    int headX = static_cast<int>(t.feltL + (t.feltR - t.feltL) / 4);
    for (int y = static_cast<int>(t.feltT); y < static_cast<int>(t.feltB); ++y)
        image.blendPixel(headX, y, Color::white().withAlpha(0.18f));
    fillCircle(image, t.feltL + (t.feltR - t.feltL) * 0.75f, t.height / 2, 0.05f * t.ppu,
               Color::white().withAlpha(0.5f));
}

/// Six pockets: the corners and the middles of the long sides.
void paintPockets(Image& image, const TableLayout& t) {
    // The centres are pushed outwards from the felt's edge, side pockets twice as far as corner
    // ones. At 100 pixels a unit the hole has radius 34 and the brown disc under it about 40,
    // which leaves a rim some 6 pixels wide.
    const float r = 0.34f * t.ppu, corner = 0.08f * t.ppu, side = 0.16f * t.ppu, cx = t.width / 2;
    const float pockets[6][2] = {
        {t.feltL - corner, t.feltT - corner}, {cx, t.feltT - side}, {t.feltR + corner, t.feltT - corner},
        {t.feltL - corner, t.feltB + corner}, {cx, t.feltB + side}, {t.feltR + corner, t.feltB + corner}};
    for (const auto& p : pockets) {
        fillCircle(image, p[0], p[1], r * 1.18f, Color::fromBytes(40, 30, 22));
        fillCircle(image, p[0], p[1], r, Color::fromBytes(8, 8, 8));
    }
}

}  // namespace

Image tablePicture(int width, int height, float ppu) {
    Image image(width, height, Color::clear());
    TableLayout layout(width, height, ppu);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, tablePixel(layout, x, y));
    // Marks and pockets blend over what is there, so they must follow the loop above, whose
    // setPixel would overwrite them.
    paintMarks(image, layout);
    paintPockets(image, layout);
    return image;
}

Image ballPicture(int number, engine::ui::FontLibrary* fonts) {
    const int w = 512, h = 256;
    Image image(w, h);
    NumberMark mark;
    // Only the alpha of the rendered text is used, by inkAt; the ink colour is chosen further
    // down. The cue ball, number 0, gets no text.
    if (number > 0 && fonts)
        mark.glyphs = fonts->renderText(std::to_string(number), 96, Color::black(), "DejaVu Sans", true);
    const Color base = ballColor(number), white = Color::fromBytes(248, 246, 238);
    const bool stripe = number > 8;
    const float markRadius = 0.44f, aa = 2 * kPi / w;  // the white disc's angular radius; a pixel's angle
    const Vector3 front{0, 0, -1}, back{0, 0, 1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Longitude runs from -pi to pi across the picture and latitude from pi/2 at the top
            // to -pi/2 at the bottom. The front point falls in the middle column, and the back
            // point is split between the left and right edges.
            float lon = ((x + 0.5f) / w - 0.5f) * 2 * kPi, lat = (0.5f - (y + 0.5f) / h) * kPi;
            Vector3 p{std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon)};
            // The height p.y is the sine of the latitude, so the coloured band covers 30 degrees
            // either side of the equator and the caps stay white.
            Color c = stripe ? Color::lerp(white, base, smooth(0.5f + aa, 0.5f - aa, std::abs(p.y))) : base;
            if (number == 0) {  // the cue ball: a red spot front and back, so its spin shows
                // The dot product of unit vectors is the cosine of the angle between them, so the
                // larger one belongs to the nearer spot. Cosine falls as the angle grows, which is
                // why the wider angle is the ramp's first edge.
                float spot = std::max(Vector3::dot(p, front), Vector3::dot(p, back));
                c = Color::lerp(c, Color::fromBytes(200, 30, 30),
                                smooth(std::cos(0.16f), std::cos(0.16f - aa), spot));
            } else {
                for (Vector3 centre : {front, back}) {
                    float along = Vector3::dot(p, centre);
                    // Directions on the far half cannot show this mark, and skipping them keeps
                    // the divisor below above zero.
                    if (along <= 0) continue;
                    float disc = smooth(std::cos(markRadius + aa), std::cos(markRadius - aa), along);
                    float side =
                        centre.z < 0 ? 1.0f : -1.0f;  // the back mark reads right way round from behind
                    // Dividing by along projects the direction onto the plane touching the sphere
                    // at the mark, where an angle becomes its tangent. The disc's rim at 0.44
                    // radians lands about 0.47 out, so digits reaching 0.3 each way fit inside it.
                    float ink = mark.inkAt(side * p.x / along, p.y / along);
                    // White goes on first and the ink over it; scaling the ink by disc keeps
                    // digits from showing outside the circle.
                    c = Color::lerp(c, white, disc);
                    c = Color::lerp(c, Color::fromBytes(20, 20, 24), ink * disc);
                }
            }
            image.setPixel(x, y, c);
        }
    return image;
}

Image cuePicture(int width, int height) {
    Image image(width, height);
    const Color tip = Color::fromBytes(60, 110, 180), ferrule = Color::fromBytes(240, 238, 228),
                shaft = Color::fromBytes(226, 190, 130), butt = Color::fromBytes(70, 30, 22);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float along = (x + 0.5f) / width;                            // 0 at the butt, 1 at the tip
            // The half thickness shrinks evenly from full at the butt to 55 percent at the tip: a
            // picture 20 high goes from about 10 pixels to 5.5.
            float half = height / 2.0f * (0.55f + 0.45f * (1 - along));  // it tapers to the tip
            float dy = std::abs(y + 0.5f - height / 2.0f);
            float cover = std::clamp(half - dy + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // Tests run from the tip backwards, so the order of the first two matters. At a width
            // of 1000 the tip takes the last 15 columns and the ferrule the 30 before them; the
            // ring then replaces the end of the butt.
            Color c = along > 0.985f ? tip : along > 0.955f ? ferrule : along < 0.38f ? butt : shaft;
            if (along > 0.36f && along < 0.38f) c = Color::fromBytes(230, 200, 90);  // a brass ring
            float round = 1 - 0.45f * (dy / half) * (dy / half);                     // lit along its middle
            c = shade(c, round * (1 + 0.03f * grain(x / 4, y)));
            // Set after shading, because shade passes on the alpha of the solid colour it was
            // given.
            c.a = cover;
            image.setPixel(x, y, c);
        }
    return image;
}

Image shadowPicture(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Scaled so that 1 is the middle of each side. Corners lie beyond 1 and stay fully
            // transparent, while the inner 45 percent is solid black.
            float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            image.setPixel(x, y, Color::black().withAlpha(smooth(1, 0.45f, d)));
        }
    return image;
}

Image buttonPicture(int width, int height, Color top, Color bottom) {
    Image image(width, height);
    float radius = height * 0.3f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float d = roundedBoxDistance(x + 0.5f - width / 2.0f, y + 0.5f - height / 2.0f, width / 2.0f,
                                         height / 2.0f, radius);
            float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            Color c = Color::lerp(top, bottom, static_cast<float>(y) / height);
            // The rim is three pixels deep whatever the button's size, since d is measured in
            // pixels.
            if (d > -3) c = shade(c, 0.75f);  // a darker rim
            // Coverage replaces the alpha of the two given colours, so translucency in top or
            // bottom is not carried over.
            image.setPixel(x, y, c.withAlpha(cover));
        }
    return image;
}

Image discPicture(int size, Color color) {
    Image image(size, size);
    // The radius stops a pixel short of the border to leave room for the soft edge.
    fillCircle(image, size / 2.0f, size / 2.0f, size / 2.0f - 1, color);
    return image;
}

Image portraitPicture(int size, Color ground) {
    Image image(size, size);
    float s = static_cast<float>(size);
    fillCircle(image, s / 2, s / 2, s / 2 - 1, ground);
    // The figure gets its own picture so that the ground disc's alpha can mask it; drawn directly,
    // the shoulders would spill past the circle. At size 100 the head spans rows 21 to 59 and the
    // shoulders begin at 62.
    Image figure(size, size);
    fillCircle(figure, s / 2, s * 0.40f, s * 0.19f, Color::fromBytes(240, 200, 160));  // head
    fillCircle(figure, s / 2, s * 1.02f, s * 0.40f, Color::fromBytes(40, 60, 110));    // shoulders
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (image.pixel(x, y).a > 0)
                image.blendPixel(x, y,
                                 figure.pixel(x, y).withAlpha(figure.pixel(x, y).a * image.pixel(x, y).a));
    return image;
}

}  // namespace pool::game::testscene
