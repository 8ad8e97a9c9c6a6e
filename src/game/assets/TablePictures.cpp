/*
 * Paints a table picture pixel by pixel, in layers laid over each other. tablePicture takes the
 * shared layout, widens it into a Frame that also holds the cushion backs and the outer edge of
 * the wood, and hands these with one style to the drawing steps. Wood and cloth fill their areas
 * first; pocket holes, cushions, sights and marks go on top, so the order of the steps decides
 * what hides what. The table number picks the style and seeds the noise, while the geometry is the
 * same for every table.
 */
#include "TablePictures.h"

#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pool::game::assets {

// Sections: the styles; the layout; the wood; the cloth; cushions and pockets; sights and marks.

namespace {

// The position in this list is the table number, and its size feeds tableCount and the clamping of
// table numbers. A new style needs the array size raised with it. Colours come in the order cloth,
// wood, dark wood.
const std::array<TableStyle, 10> kStyles = {{
    {"Classic", {0.05f, 0.42f, 0.2f, 1}, {0.45f, 0.18f, 0.09f, 1}, {0.24f, 0.08f, 0.04f, 1}},
    {"Ocean", {0.07f, 0.3f, 0.62f, 1}, {0.36f, 0.24f, 0.15f, 1}, {0.18f, 0.11f, 0.06f, 1}},
    {"Burgundy", {0.52f, 0.07f, 0.12f, 1}, {0.12f, 0.11f, 0.11f, 1}, {0.03f, 0.03f, 0.03f, 1}},
    {"Royal", {0.34f, 0.16f, 0.52f, 1}, {0.68f, 0.5f, 0.3f, 1}, {0.42f, 0.29f, 0.15f, 1}},
    {"Lagoon", {0.02f, 0.45f, 0.46f, 1}, {0.3f, 0.19f, 0.12f, 1}, {0.14f, 0.08f, 0.04f, 1}},
    {"Slate", {0.3f, 0.33f, 0.36f, 1}, {0.55f, 0.2f, 0.14f, 1}, {0.3f, 0.09f, 0.06f, 1}},
    {"Desert", {0.66f, 0.48f, 0.26f, 1}, {0.16f, 0.12f, 0.1f, 1}, {0.05f, 0.04f, 0.03f, 1}},
    {"Orchid", {0.68f, 0.2f, 0.45f, 1}, {0.85f, 0.82f, 0.76f, 1}, {0.6f, 0.56f, 0.5f, 1}},
    {"Olive", {0.35f, 0.42f, 0.1f, 1}, {0.2f, 0.14f, 0.09f, 1}, {0.08f, 0.05f, 0.03f, 1}},
    {"Crimson", {0.75f, 0.1f, 0.08f, 1}, {0.62f, 0.46f, 0.12f, 1}, {0.38f, 0.26f, 0.04f, 1}},
}};

constexpr Color kThroat{0.03f, 0.03f, 0.03f, 1};
constexpr Color kHole{0.0f, 0.0f, 0.0f, 1};
constexpr Color kLeather{0.16f, 0.1f, 0.07f, 1};
constexpr Color kSight{0.93f, 0.9f, 0.82f, 1};
constexpr float kOuterCornerRadius = 44;

// Factors above 1 brighten, so each channel is capped at 1: a red of 0.75 scaled by 1.35 would be
// 1.0125 and becomes 1. Alpha stays as it was.
Color scaled(Color c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

struct Frame {
    TableLayout layout;
    float backLeft, backTop, backRight, backBottom;      // backs of the cushions
    float outerLeft, outerTop, outerRight, outerBottom;  // outer edge of the wood
};

// Grows the playing area outward, first by the cushions and then by the rails. With the default
// layout the left side goes from 176 to 142 to 58 and the top from 148 to 114 to 30.
Frame frameOf(const TableLayout& l) {
    float cw = l.cushionWidth, rw = l.railWidth;
    // The values are matched to the fields of Frame by position, so both lists must keep the same
    // order.
    return {l,
            l.playLeft - cw,
            l.playTop - cw,
            l.playRight + cw,
            l.playBottom + cw,
            l.playLeft - cw - rw,
            l.playTop - cw - rw,
            l.playRight + cw + rw,
            l.playBottom + cw + rw};
}

// ---- Wood: grain along each rail, darker toward the outer edge, a light bevel inside.

float woodGrain(float along, float across, std::uint32_t seed) {
    // Noise is sampled far more slowly along the rail than across it, which stretches it into
    // streaks. The wobble shifts the sine sideways, so the rings, about 8.4 pixels apart, bend
    // instead of running dead straight.
    float wobble = valueNoise(along * 0.006f, across * 0.05f, seed) * 14;
    float rings = 0.5f + 0.5f * std::sin((across + wobble) * 0.75f);
    float fibres = valueNoise(along * 0.08f, across * 0.9f, seed + 7);
    return 0.55f * rings + 0.45f * fibres;
}

// Coverage of the rounded outer edge of the wood at a pixel centre.
float insideOuterEdge(const Frame& f, float px, float py) {
    // Signed distance to a rounded rectangle: q is measured from a core shrunk by the corner
    // radius. On the middle row at px = 58, qx is 902 - 858 = 44 and qy is negative, so the
    // distance is 44 - 44 = 0, just on the edge. It is negative inside, hence the changed sign for
    // coverage.
    float cx = (f.outerLeft + f.outerRight) / 2, cy = (f.outerTop + f.outerBottom) / 2;
    float qx = std::abs(px - cx) - ((f.outerRight - f.outerLeft) / 2 - kOuterCornerRadius);
    float qy = std::abs(py - cy) - ((f.outerBottom - f.outerTop) / 2 - kOuterCornerRadius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                    kOuterCornerRadius;
    return coverage(-outside);
}

void drawWood(Image& image, const Frame& f, const TableStyle& style, std::uint32_t seed) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Positive on the wood, as the distance beyond the cushion backs, and negative inside
            // them. The wood runs one pixel further in than the backs, so no gap opens where
            // drawCloth starts its fill.
            float toInner = std::max({f.backLeft - px, px - f.backRight, f.backTop - py, py - f.backBottom});
            if (toInner < -1) continue;  // under the cloth
            float mask = insideOuterEdge(f, px, py);
            if (mask <= 0) continue;
            // Mitred corners, as a frame is joined.
            bool sideRail =
                std::min(px - f.outerLeft, f.outerRight - px) < std::min(py - f.outerTop, f.outerBottom - py);
            // The grain follows the length of the rail, so on the side rails y is the direction
            // along it.
            float grain = sideRail ? woodGrain(py, px, seed) : woodGrain(px, py, seed);
            float toOuter =
                std::min({px - f.outerLeft, f.outerRight - px, py - f.outerTop, f.outerBottom - py});
            // Rises from 0.75 at the outer edge to full strength 26 pixels in, and adds up to 0.18
            // within 10 pixels of the cushion backs as the bevel. The sum can pass 1, which scaled
            // caps.
            float shade =
                0.75f + 0.25f * smoothstep(0, 26, toOuter) + 0.18f * (1 - smoothstep(0, 10, toInner));
            Color c = Color::lerp(style.woodDark, style.wood, 0.35f + 0.65f * grain);
            image.setPixel(x, y, scaled(c, shade).withAlpha(mask));
        }
}

// ---- Cloth: the colour with a fine nap, lit in the middle, shaded under the cushions.

void drawCloth(Image& image, const Frame& f, const TableStyle& style, std::uint32_t seed) {
    const TableLayout& l = f.layout;
    // The dark fill reaches to the cushion backs, while the cloth below covers only the playing
    // area. What the cushions leave open of the strip between them shows as the throats of the
    // pockets.
    fillRect(image, f.backLeft, f.backTop, f.backRight, f.backBottom, kThroat);
    float cx = (l.playLeft + l.playRight) / 2, cy = (l.playTop + l.playBottom) / 2;
    float halfW = (l.playRight - l.playLeft) / 2, halfH = (l.playBottom - l.playTop) / 2;
    for (int y = static_cast<int>(l.playTop); y < static_cast<int>(l.playBottom); ++y)
        for (int x = static_cast<int>(l.playLeft); x < static_cast<int>(l.playRight); ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Runs from -1 to 1 across the playing area, so the light falls from 1.08 in the
            // middle to 1.08 - 0.16 = 0.92 at the corners.
            float nx = (px - cx) / halfW, ny = (py - cy) / halfH;
            float light = 1.08f - 0.16f * (nx * nx * 0.6f + ny * ny * 0.4f);
            float edge = std::min({px - l.playLeft, l.playRight - px, py - l.playTop, l.playBottom - py});
            // The shadow is 0.72 right at the nose and gone 18 pixels away; halfway, at 9 pixels,
            // it is 0.86.
            float underCushion = 0.72f + 0.28f * smoothstep(0, 18, edge);
            float nap = 0.96f + 0.08f * valueNoise(px * 0.7f, py * 0.7f, seed + 11);
            image.setPixel(x, y, scaled(style.cloth, light * underCushion * nap));
        }
}

// ---- Cushions between the pockets, with angled jaws, and the pocket holes under them.

std::vector<std::vector<Point>> cushionShapes(const TableLayout& l) {
    // Each shape is a convex four-point polygon that starts and ends on the nose, with the two
    // back points between. drawCushions relies on this when it joins points 0 and 3 for the bright
    // line.
    const float cw = l.cushionWidth;
    // The cut equals the cushion's depth, which is what makes the corner jaw 45 degrees.
    const float corner = 46, cornerCut = cw;          // nose start from the corner; the jaw's 45-degree cut
    const float middle = 36, middleCut = cw * 0.35f;  // half the middle mouth; its steeper cut
    const float midX = (l.playLeft + l.playRight) / 2;
    // The backs reach nearer the pockets than the noses: the mouths narrow into the throats.
    auto longRail = [&](float nose, float back, float fromX, float toX, float fromCut, float toCut) {
        // The cuts lengthen the back beyond the nose at both ends. The top left cushion has its
        // nose from x = 222 to 924 and its back from 188 to 935.9.
        return std::vector<Point>{{fromX, nose}, {fromX - fromCut, back}, {toX + toCut, back}, {toX, nose}};
    };
    // Short rails have no middle pocket, so both ends take the corner cut.
    auto shortRail = [&](float nose, float back) {
        return std::vector<Point>{{nose, l.playTop + corner},
                                  {back, l.playTop + corner - cornerCut},
                                  {back, l.playBottom - corner + cornerCut},
                                  {nose, l.playBottom - corner}};
    };
    float top = l.playTop, topBack = top - cw, bottom = l.playBottom, bottomBack = bottom + cw;
    return {
        longRail(top, topBack, l.playLeft + corner, midX - middle, cornerCut, middleCut),
        longRail(top, topBack, midX + middle, l.playRight - corner, middleCut, cornerCut),
        longRail(bottom, bottomBack, l.playLeft + corner, midX - middle, cornerCut, middleCut),
        longRail(bottom, bottomBack, midX + middle, l.playRight - corner, middleCut, cornerCut),
        shortRail(l.playLeft, l.playLeft - cw),
        shortRail(l.playRight, l.playRight + cw),
    };
}

// A hole with a leather rim; on the cloth only the hole shows, as the bed is cut there.
void drawPocket(Image& image, const TableLayout& l, Point centre, float radius) {
    // The extra pixel leaves room for the soft edge of the rim inside the scanned square.
    const float rim = 7, reach = radius + rim + 1;
    for (int y = static_cast<int>(centre.y - reach); y <= static_cast<int>(centre.y + reach); ++y)
        for (int x = static_cast<int>(centre.x - reach); x <= static_cast<int>(centre.x + reach); ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = std::hypot(px - centre.x, py - centre.y);
            bool onCloth = px > l.playLeft && px < l.playRight && py > l.playTop && py < l.playBottom;
            // The leather goes down first as a full disc, and the hole then covers all but its
            // outer ring.
            if (!onCloth) blendCovered(image, x, y, kLeather, coverage(radius + rim - d));
            blendCovered(image, x, y, kHole, coverage(radius - d));
        }
}

void drawPockets(Image& image, const TableLayout& l) {
    for (std::size_t i = 0; i < l.pockets.size(); ++i) {
        // Indices 1 and 4 are the middle pockets in the order tableLayout fills the array;
        // changing that order means changing this test.
        float r = (i == 1 || i == 4) ? l.middlePocketRadius : l.cornerPocketRadius;
        drawPocket(image, l, {l.pockets[i].x, l.pockets[i].y}, r);
    }
}

void drawCushions(Image& image, const TableLayout& l, const TableStyle& style) {
    Color cushion = scaled(style.cloth, 0.86f);
    for (const auto& shape : cushionShapes(l)) {
        // Cushions are painted after the pockets, so they cover the parts of the holes and rims
        // that reach under them.
        fillConvexPolygon(image, shape, cushion);
        // The nose catches the light: a thin bright line along the playing edge.
        strokeSegment(image, shape[0], shape[3], 2.5f, scaled(style.cloth, 1.3f).withAlpha(0.8f));
    }
}

// ---- Diamond sights on the rails; the head string and the spots on the cloth.

void drawSight(Image& image, Point at) {
    const float r = 7;
    fillConvexPolygon(
        image, {{at.x, at.y - r}, {at.x + r * 0.62f, at.y}, {at.x, at.y + r}, {at.x - r * 0.62f, at.y}},
        kSight);
}

void drawSights(Image& image, const Frame& f) {
    const TableLayout& l = f.layout;
    float length = l.playRight - l.playLeft, width = l.playBottom - l.playTop;
    // The sights sit halfway across the wood: between 30 and 114 the top row lies at y = 72.
    float topY = (f.outerTop + f.backTop) / 2, bottomY = (f.outerBottom + f.backBottom) / 2;
    for (int i = 1; i < 8; ++i) {
        if (i == 4) continue;  // the middle pockets
        // Eighths of the length and quarters of the width give the same spacing here, 1568 / 8 =
        // 784 / 4 = 196 pixels, because the playing area is twice as long as it is wide.
        float x = l.playLeft + length * static_cast<float>(i) / 8;
        drawSight(image, {x, topY});
        drawSight(image, {x, bottomY});
    }
    float leftX = (f.outerLeft + f.backLeft) / 2, rightX = (f.outerRight + f.backRight) / 2;
    for (int i = 1; i < 4; ++i) {
        float y = l.playTop + width * static_cast<float>(i) / 4;
        drawSight(image, {leftX, y});
        drawSight(image, {rightX, y});
    }
}

void drawMarks(Image& image, const TableLayout& l, const TableStyle& style) {
    Color mark = scaled(style.cloth, 1.35f).withAlpha(0.55f);
    // The line stops 4 pixels short of each nose, clear of the bright edge drawn there.
    strokeSegment(image, {l.headStringX, l.playTop + 4}, {l.headStringX, l.playBottom - 4}, 2,
                  mark.withAlpha(0.3f));
    fillCircle(image, {l.footSpot.x, l.footSpot.y}, 4, mark);
    fillCircle(image, {l.headStringX, (l.playTop + l.playBottom) / 2}, 4, mark);
}

}  // namespace

int tableCount() {
    return static_cast<int>(kStyles.size());
}

// Out-of-range numbers are clamped, so -1 gives the first style and 99 the last. The reference
// points into the constant list and stays valid.
const TableStyle& tableStyle(int table) {
    return kStyles[static_cast<std::size_t>(std::clamp(table, 0, tableCount() - 1))];
}

TableLayout tableLayout() {
    // A default TableLayout has its pockets, foot spot and head string at zero; only this function
    // fills them in, so take layouts from here.
    TableLayout l;
    float midX = (l.playLeft + l.playRight) / 2;
    const float cornerInset = 14, middleInset = 30;  // pocket centres lie a little behind the cushion lines
    // The order is the one the header documents and drawPockets indexes. The top left pocket lands
    // at (162, 134), the top middle one at (960, 118).
    l.pockets = {{{l.playLeft - cornerInset, l.playTop - cornerInset},
                  {midX, l.playTop - middleInset},
                  {l.playRight + cornerInset, l.playTop - cornerInset},
                  {l.playLeft - cornerInset, l.playBottom + cornerInset},
                  {midX, l.playBottom + middleInset},
                  {l.playRight + cornerInset, l.playBottom + cornerInset}}};
    float length = l.playRight - l.playLeft;
    // The head string lies at a quarter of the length, x = 568, and the foot spot at three
    // quarters, x = 1352.
    l.headStringX = l.playLeft + length / 4;
    l.footSpot = {l.playLeft + length * 3 / 4, (l.playTop + l.playBottom) / 2};
    return l;
}

Image tablePicture(int table) {
    // Clamped here as well as in tableStyle because the seed uses the number too: table 12 gets
    // both the style and the grain of table 9.
    table = std::clamp(table, 0, tableCount() - 1);
    const TableStyle& style = tableStyle(table);
    const Frame frame = frameOf(tableLayout());
    // A fixed seed per table gives the same grain and nap on every run.
    const auto seed = static_cast<std::uint32_t>(1000 + table);
    Image image(frame.layout.width, frame.layout.height);
    drawWood(image, frame, style, seed);
    drawCloth(image, frame, style, seed);
    drawPockets(image, frame.layout);
    drawCushions(image, frame.layout, style);
    drawSights(image, frame);
    drawMarks(image, frame.layout, style);
    return image;
}

}  // namespace pool::game::assets
