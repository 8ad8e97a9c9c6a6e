/*
 * Keeps a list of points and draws them as one strip of triangles with soft edges. Rendering takes
 * the points to world space, then to pixels, and works out corners and widths there, so the
 * feather stays one pixel wide at any zoom.
 */
#include "LineRenderer.h"

#include "platform/engine/core/Log.h"

#include <algorithm>

namespace pool::engine {

namespace {

Vector3 perpendicular(Vector3 from, Vector3 to) {
    Vector3 d = Vector3(to.x - from.x, to.y - from.y).normalized();
    return {-d.y, d.x};
}

/// The unit offset at point i: the mean of the neighbouring segments' normals, lengthened so the
/// strip keeps its width at the corner (at most twice, so sharp turns do not spike).
Vector3 miter(const std::vector<Vector3>& p, std::size_t i, bool loop) {
    std::size_t n = p.size();
    bool hasPrev = i > 0 || loop, hasNext = i + 1 < n || loop;
    Vector3 before = hasPrev ? perpendicular(p[(i + n - 1) % n], p[i]) : Vector3{};
    Vector3 after = hasNext ? perpendicular(p[i], p[(i + 1) % n]) : Vector3{};
    if (!hasPrev) return after;
    if (!hasNext) return before;
    Vector3 m = (before + after).normalized();
    if (m == Vector3::zero()) return after;
    float cosHalf = Vector3::dot(m, after);
    // The cosine is of half the turn: a right angle gives 0.71 and a length of 1.41. The limit of
    // 2 is reached at a turn of 120 degrees.
    return m * (1 / std::max(cosHalf, 0.5f));
}

}  // namespace

void LineRenderer::setPositionCount(int count) {
    // A negative count must become 0 before the cast, which would make it a huge size.
    points_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::setPosition(int index, Vector3 point) {
    if (index < 0 || index >= positionCount()) {
        log::error("line '{}': no point {} of {}", gameObject().name(), index, positionCount());
        return;
    }
    points_[static_cast<std::size_t>(index)] = point;
}

Vector3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return points_[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return points_;
    std::vector<Vector3> world;
    world.reserve(points_.size());
    for (Vector3 p : points_) world.push_back(transform().transformPoint(p));
    return world;
}

float LineRenderer::depth() const {
    auto world = worldPositions();
    if (world.empty()) return transform().position().z;
    auto [lo, hi] =
        std::minmax_element(world.begin(), world.end(), [](Vector3 a, Vector3 b) { return a.z < b.z; });
    // Midway between the nearest and farthest points, not their mean: z of 0, 0 and 3 gives 1.5.
    return (lo->z + hi->z) / 2;
}

void LineRenderer::render(Painter& painter, const View& view) {
    std::vector<Vector3> world = worldPositions();
    if (world.size() < 2) return;
    std::vector<Vector3> pixels;
    pixels.reserve(world.size());
    for (Vector3 p : world) pixels.push_back(view.toPixels(p));

    // Four vertices a point: a solid core and a one-pixel feather on each side that fades to
    // clear, so the line is smooth without the renderer's antialiasing.
    std::size_t n = pixels.size();
    std::vector<Vertex> vertices;
    vertices.reserve(4 * n + 4);
    // A loop visits point 0 again at i == n with t = 1, so the closing segment reaches the end
    // width and colour. An open line stops at n - 1, and the check for two points above keeps its
    // divisor from being zero.
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n && !loop) break;
        std::size_t k = i % n;
        float t = loop ? static_cast<float>(i) / n : static_cast<float>(k) / (n - 1);
        float halfWidth = view.toPixels(startWidth + (endWidth - startWidth) * t) / 2;
        Color c = Color::lerp(startColor, endColor, t);
        c.a *= std::min(2 * halfWidth, 1.0f);  // thinner than a pixel: fainter instead
        Vector3 m = miter(pixels, k, loop);
        float core = std::max(halfWidth - 0.5f, 0.0f), edge = std::max(halfWidth, 0.5f) + 0.5f;
        Vector3 p = pixels[k];
        for (float side : {edge, core, -core, -edge})
            vertices.push_back(
                {p.x + m.x * side, p.y + m.y * side, std::abs(side) == edge ? c.withAlpha(0) : c});
    }
    std::vector<int> indices;
    // Each pair of neighbouring rows of four vertices gives three quads (feather, core, feather),
    // so 18 indices; three points in an open line make 36.
    for (int s = 0; s + 1 < static_cast<int>(vertices.size() / 4); ++s) {
        int a = 4 * s, b = a + 4;
        for (int j = 0; j < 3; ++j)
            indices.insert(indices.end(), {a + j, a + j + 1, b + j + 1, a + j, b + j + 1, b + j});
    }
    painter.drawGeometry(nullptr, vertices, indices);
}

}  // namespace pool::engine
