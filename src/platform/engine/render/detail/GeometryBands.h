#pragma once
// Inside the render folder only: where to cut a drawing of triangles for SDL's software renderer.
//
// It fills a triangle by walking every pixel of its bounding box (and blends it through a
// temporary picture of that size), so a long slanted strip, whose boxes are mostly empty, costs
// as much as a large rectangle. Drawn once per narrow band across the strip, each time clipped
// to the part of the band the triangles reach, the same pixels come out in the same order for a
// fraction of the walk.

#include <SDL.h>

#include <span>
#include <vector>

namespace pool::engine::detail {

/// Bands this wide, in pixels.
inline constexpr int kGeometryBandWidth = 32;

/// The clip rectangles to draw the triangles through, one by one: together they hold every pixel
/// of `screen` the triangles can cover, each in exactly one of them. Empty when cutting is not
/// worth it (the triangles' boxes are small), the indices are not whole triangles of these
/// vertices, or a corner lies absurdly far away (SDL is left to deal with it).
std::vector<SDL_Rect> geometryBands(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                    SDL_Rect screen);

}  // namespace pool::engine::detail
