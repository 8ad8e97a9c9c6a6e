#pragma once
// Small anti-aliased drawing helpers for the procedural pictures: shapes are described by their
// signed distance, and a pixel is covered in proportion to how far its centre lies inside.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"

#include <cstdint>
#include <vector>

namespace pool::game::assets {

using engine::Color;
using engine::Image;

struct Point {
    float x = 0, y = 0;
};

/// How much of a pixel is covered when its centre lies `inside` pixels within an edge
/// (negative: outside), with an edge `softness` pixels wide.
float coverage(float inside, float softness = 1.0f);
/// Hermite step from 0 at e0 to 1 at e1.
float smoothstep(float e0, float e1, float x);
float distanceToSegment(Point p, Point a, Point b);

/// Draws c over the pixel, weighted by the covered part.
void blendCovered(Image& image, int x, int y, Color c, float covered);

void fillCircle(Image& image, Point centre, float radius, Color c);
void fillEllipse(Image& image, Point centre, float rx, float ry, Color c);
/// A ring between two radii.
void strokeCircle(Image& image, Point centre, float radius, float width, Color c);
void fillRect(Image& image, float x0, float y0, float x1, float y1, Color c);
void fillRoundedRect(Image& image, float x0, float y0, float x1, float y1, float radius, Color c);
/// A convex polygon, its corners in either winding order.
void fillConvexPolygon(Image& image, const std::vector<Point>& corners, Color c);
/// A thick line with round ends.
void strokeSegment(Image& image, Point a, Point b, float width, Color c);
void strokePolyline(Image& image, const std::vector<Point>& points, float width, Color c);
/// Points along an elliptic arc, angles in radians (counter-clockwise on the screen, y down).
std::vector<Point> arcPoints(Point centre, float rx, float ry, float fromAngle, float toAngle, int segments);

/// A repeatable pseudo-random source: the same seed gives the same pictures and sounds every run.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next();
    /// Uniform in [0, 1).
    float uniform();
    /// Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    /// Uniform integer in [0, n).
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint64_t>(n)) : 0; }

private:
    std::uint64_t state_;
};

/// Smooth value noise in 0..1 over the plane (lattice spacing 1), the same for the same seed.
float valueNoise(float x, float y, std::uint32_t seed);

}  // namespace pool::game::assets
