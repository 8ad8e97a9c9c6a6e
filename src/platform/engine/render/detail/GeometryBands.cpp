#include "GeometryBands.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pool::engine::detail {

namespace {

// Below this much walking (the triangles' boxes added up) one draw is cheaper.
constexpr long kWorthCuttingArea = 16384;
// Corners farther out than this many pixels are not cut for.
constexpr float kFarthest = 1 << 20;

/// A corner where SDL's software renderer puts it: at whole pixels, the fractions cut off.
struct Corner {
    int x = 0, y = 0;
};

Corner snapped(const SDL_Vertex& v) {
    return {static_cast<int>(v.position.x), static_cast<int>(v.position.y)};
}

/// The reach of a triangle across a band [from, to] along the long axis (x when `alongX`),
/// as [low, high] on the other axis; false when it does not reach the band.
bool reachInBand(const Corner* c, bool alongX, int from, int to, float& low, float& high) {
    auto along = [alongX](const Corner& p) { return static_cast<float>(alongX ? p.x : p.y); };
    auto across = [alongX](const Corner& p) { return static_cast<float>(alongX ? p.y : p.x); };
    bool any = false;
    auto take = [&](float v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (int i = 0; i < 3; ++i) {
        const Corner &p = c[i], &q = c[(i + 1) % 3];
        float a0 = along(p), a1 = along(q);
        if (a0 >= from && a0 <= to) take(across(p));
        for (int edge : {from, to}) {
            if ((a0 - edge) * (a1 - edge) >= 0 || a0 == a1) continue;  // the side does not cross it
            float f = (edge - a0) / (a1 - a0);
            take(across(p) + (across(q) - across(p)) * f);
        }
    }
    return any;
}

}  // namespace

std::vector<SDL_Rect> geometryBands(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                    SDL_Rect screen) {
    if (indices.size() % 3 != 0) return {};
    std::vector<Corner> corners;
    corners.reserve(indices.size());
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    long walked = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        int tx0 = INT_MAX, ty0 = INT_MAX, tx1 = INT_MIN, ty1 = INT_MIN;
        for (std::size_t k = i; k < i + 3; ++k) {
            if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= vertices.size()) return {};
            const SDL_Vertex& v = vertices[static_cast<std::size_t>(indices[k])];
            if (!(std::abs(v.position.x) < kFarthest && std::abs(v.position.y) < kFarthest)) return {};
            Corner c = snapped(v);
            corners.push_back(c);
            tx0 = std::min(tx0, c.x), ty0 = std::min(ty0, c.y), tx1 = std::max(tx1, c.x),
            ty1 = std::max(ty1, c.y);
        }
        walked += static_cast<long>(tx1 - tx0) * (ty1 - ty0);
        x0 = std::min(x0, tx0), y0 = std::min(y0, ty0), x1 = std::max(x1, tx1), y1 = std::max(y1, ty1);
    }
    if (walked < kWorthCuttingArea) return {};

    bool alongX = x1 - x0 >= y1 - y0;
    // Only where the screen is: SDL draws nothing outside it anyway.
    int start = std::max(alongX ? x0 : y0, alongX ? screen.x : screen.y);
    int end = std::min(alongX ? x1 : y1, alongX ? screen.x + screen.w : screen.y + screen.h);
    std::vector<SDL_Rect> bands;
    for (int from = start; from < end; from += kGeometryBandWidth) {
        int to = std::min(from + kGeometryBandWidth, end);
        float low = 0, high = 0;
        bool any = false;
        for (std::size_t i = 0; i < corners.size(); i += 3) {
            float l, h;
            if (!reachInBand(&corners[i], alongX, from, to, l, h)) continue;
            low = any ? std::min(low, l) : l;
            high = any ? std::max(high, h) : h;
            any = true;
        }
        if (!any) continue;
        // A pixel is filled when its centre lies inside; a pixel more on each side is margin.
        int acrossFrom = static_cast<int>(std::floor(low)) - 1,
            acrossTo = static_cast<int>(std::ceil(high)) + 1;
        SDL_Rect band = alongX ? SDL_Rect{from, acrossFrom, to - from, acrossTo - acrossFrom}
                               : SDL_Rect{acrossFrom, from, acrossTo - acrossFrom, to - from};
        bands.push_back(band);
    }
    return bands;
}

}  // namespace pool::engine::detail
