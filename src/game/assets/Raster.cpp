/*
 * Paints soft-edged shapes by visiting the pixels in a box around the shape, measuring how far
 * each centre lies inside the edge, and blending the colour by that amount. The fills and strokes
 * share this path through forEachPixel, coverage and blendCovered, and differ in their box and
 * distance formula. Their boxes reach a pixel beyond the shape so that the soft edge is not cut
 * off. The random helpers stand apart: Noise is a sequence that advances with each call, while
 * valueNoise depends on position and seed alone.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace pool::game::assets {

namespace {

// Calls draw(x, y, centre) for each pixel of the box, clipped to the image.
template <typename Draw>
void forEachPixel(Image& image, float x0, float y0, float x1, float y1, Draw draw) {
    // Rounding outwards and then clipping keeps partly touched pixels: on an image 100 wide, -3.2
    // to 10.3 becomes columns 0 to 11. A box wholly off the image ends up with its first index
    // past its last, so nothing is drawn.
    int left = std::max(0, static_cast<int>(std::floor(x0)));
    int top = std::max(0, static_cast<int>(std::floor(y0)));
    int right = std::min(image.width() - 1, static_cast<int>(std::ceil(x1)));
    int bottom = std::min(image.height() - 1, static_cast<int>(std::ceil(y1)));
    // Sampling at half-pixel centres puts whole coordinates on pixel borders. A rectangle from 2
    // to 5 therefore fills pixels 2, 3 and 4 fully and leaves 1 and 5 untouched.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) draw(x, y, Point{x + 0.5f, y + 0.5f});
}

float hash01(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps, so negative lattice coordinates and large products are well
    // defined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // A float holds 24 bits exactly, so the result stays below 1.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / 16777216.0f;
}

}  // namespace

float coverage(float inside, float softness) {
    // A centre exactly on the edge gives 0.5. With softness 1, a centre 0.25 inside gives 0.75,
    // and half a pixel inside is already full. Softness must not be zero.
    return std::clamp(inside / softness + 0.5f, 0.0f, 1.0f);
}

float smoothstep(float e0, float e1, float x) {
    // The two edges must differ. smoothstep(2, 6, 3) has t = 0.25 and returns about 0.156.
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float distanceToSegment(Point p, Point a, Point b) {
    float abx = b.x - a.x, aby = b.y - a.y;
    float lengthSquared = abx * abx + aby * aby;
    // Clamping t measures beyond an end to the end point itself, which is what rounds the ends of
    // strokes. For a = (0,0), b = (10,0) and p = (13,4), t is held at 1 and the distance is 5. A
    // segment of no length counts as the point a.
    float t = lengthSquared > 0
                  ? std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSquared, 0.0f, 1.0f)
                  : 0;
    float dx = p.x - (a.x + t * abx), dy = p.y - (a.y + t * aby);
    return std::sqrt(dx * dx + dy * dy);
}

void blendCovered(Image& image, int x, int y, Color c, float covered) {
    if (covered <= 0) return;
    // The cap keeps the blended alpha from exceeding the colour's own.
    image.blendPixel(x, y, c.withAlpha(c.a * std::min(covered, 1.0f)));
}

void fillCircle(Image& image, Point centre, float radius, Color c) {
    fillEllipse(image, centre, radius, radius, c);
}

void fillEllipse(Image& image, Point centre, float rx, float ry, Color c) {
    if (rx <= 0 || ry <= 0) return;
    forEachPixel(image, centre.x - rx - 1, centre.y - ry - 1, centre.x + rx + 1, centre.y + ry + 1,
                 [&](int x, int y, Point p) {
                     float nx = (p.x - centre.x) / rx, ny = (p.y - centre.y) / ry;
                     // Exact for a circle, an approximation for an ellipse. With radii 20 and 5, a
                     // point one pixel inside the end of the long axis measures only 0.25, so the
                     // edge is softer there.
                     float inside = (1 - std::sqrt(nx * nx + ny * ny)) * std::min(rx, ry);
                     blendCovered(image, x, y, c, coverage(inside));
                 });
}

void strokeCircle(Image& image, Point centre, float radius, float width, Color c) {
    float outer = radius + width / 2;
    forEachPixel(image, centre.x - outer - 1, centre.y - outer - 1, centre.x + outer + 1,
                 centre.y + outer + 1, [&](int x, int y, Point p) {
                     float d = std::hypot(p.x - centre.x, p.y - centre.y);
                     // The ring's middle line is the radius, with half the width on each side: for
                     // radius 10 and width 4, distance 12 lies on the outer edge and is half
                     // covered.
                     blendCovered(image, x, y, c, coverage(width / 2 - std::abs(d - radius)));
                 });
}

void fillRect(Image& image, float x0, float y0, float x1, float y1, Color c) {
    fillRoundedRect(image, x0, y0, x1, y1, 0, c);
}

void fillRoundedRect(Image& image, float x0, float y0, float x1, float y1, float radius, Color c) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // A radius larger than half the shorter side is cut to that half, which gives fully rounded
    // ends.
    radius = std::min({radius, hx, hy});
    forEachPixel(image, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, Point p) {
        // Symmetry folds the four corners into one, and q is the offset from that corner's circle
        // centre. For a 20 by 10 rectangle at the origin with radius 2, the point (10,9) gives q =
        // (-8,1) and outside = -1, one pixel inside.
        float qx = std::abs(p.x - cx) - (hx - radius), qy = std::abs(p.y - cy) - (hy - radius);
        float outside =
            std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
        blendCovered(image, x, y, c, coverage(-outside));
    });
}

void fillConvexPolygon(Image& image, const std::vector<Point>& corners, Color c) {
    if (corners.size() < 3) return;
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0, area = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        Point a = corners[i], b = corners[(i + 1) % corners.size()];
        x0 = std::min(x0, a.x), y0 = std::min(y0, a.y), x1 = std::max(x1, a.x), y1 = std::max(y1, a.y);
        // This sums twice the signed area. Its sign gives the winding, which later turns the edge
        // distances positive on the inner side for either order.
        area += a.x * b.y - b.x * a.y;
    }
    float winding = area >= 0 ? 1.0f : -1.0f;
    forEachPixel(image, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, Point p) {
        // Inside by the distance to the nearest edge line.
        float inside = 1e9f;
        // The smallest signed distance decides, so lying beyond a single edge puts the pixel
        // outside; this holds only for convex shapes. Repeated corners make edges of no length,
        // which are skipped to avoid dividing by zero.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Point a = corners[i], b = corners[(i + 1) % corners.size()];
            float ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
            if (length <= 0) continue;
            inside = std::min(inside, winding * (ex * (p.y - a.y) - ey * (p.x - a.x)) / length);
        }
        blendCovered(image, x, y, c, coverage(inside));
    });
}

void strokeSegment(Image& image, Point a, Point b, float width, Color c) {
    float h = width / 2 + 1;
    forEachPixel(image, std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
                 std::max(a.y, b.y) + h, [&](int x, int y, Point p) {
                     blendCovered(image, x, y, c, coverage(width / 2 - distanceToSegment(p, a, b)));
                 });
}

void strokePolyline(Image& image, const std::vector<Point>& points, float width, Color c) {
    if (points.empty()) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (Point p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    float h = width / 2 + 1;
    // One pass with the nearest segment, so the joints do not blend twice.
    forEachPixel(image, x0 - h, y0 - h, x1 + h, y1 + h, [&](int x, int y, Point p) {
        // Starting from the first point lets a list of one point draw a round dot.
        float nearest = std::hypot(p.x - points[0].x, p.y - points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(p, points[i - 1], points[i]));
        blendCovered(image, x, y, c, coverage(width / 2 - nearest));
    });
}

std::vector<Point> arcPoints(Point centre, float rx, float ry, float fromAngle, float toAngle, int segments) {
    std::vector<Point> points;
    // Both ends are included, so 4 segments give five points. At least one segment is needed for
    // the division.
    for (int i = 0; i <= segments; ++i) {
        float a = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({centre.x + rx * std::cos(a), centre.y - ry * std::sin(a)});
    }
    return points;
}

// The state moves by a fixed step and only a copy is scrambled, so a value depends on the seed and
// the number of earlier calls. An extra draw shifts all values after it.
std::uint64_t Noise::next() {
    // splitmix64: tiny, fast and good enough for pictures and sounds.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Noise::uniform() {
    // Keeping the top 24 bits means the conversion to float cannot round up to 1.
    return static_cast<float>(next() >> 40) / 16777216.0f;
}

float valueNoise(float x, float y, std::uint32_t seed) {
    // Floor rather than a plain cast keeps cells even across zero: -0.3 falls in cell -1 at
    // fraction 0.7.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // These weights are flat at both ends of a cell, so no creases show along the lattice lines.
    // Neighbouring cells hash the same shared corners, so their values meet.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = hash01(ix, iy, seed) + (hash01(ix + 1, iy, seed) - hash01(ix, iy, seed)) * sx;
    float bottom = hash01(ix, iy + 1, seed) + (hash01(ix + 1, iy + 1, seed) - hash01(ix, iy + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace pool::game::assets
