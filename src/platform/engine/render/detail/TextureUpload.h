#pragma once
// Inside the render folder only: the SDL copy of a Texture.

#include "platform/engine/render/Texture.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace pool::engine {

/// The pixel layout of every texture and of the offscreen picture. SDL's software blitters have
/// fast paths for it (blending, tinting, filled rectangles) that the byte order of Image (RGBA)
/// lacks, and window surfaces and GPU renderers mostly use it too.
inline constexpr Uint32 kDrawingFormat = SDL_PIXELFORMAT_ARGB8888;

/// A texture as SDL's software renderer draws it for one use: part of it, scaled to a size and
/// tinted. Drawn at its own size it needs only a blend, where the original would be scaled
/// through temporary pictures and tinted by a slow generic blitter every frame.
struct PreparedCopy {
    SDL_Rect source{};
    int width = 0, height = 0;
    SDL_Color tint{};
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;  // the painter's frame

    bool isFor(const SDL_Rect& s, int w, int h, SDL_Color t) const {
        return s.x == source.x && s.y == source.y && s.w == source.w && s.h == source.h && w == width &&
               h == height && t.r == tint.r && t.g == tint.g && t.b == tint.b && t.a == tint.a;
    }
};

struct Texture::Upload {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<void> renderer;  // expires with the renderer, which frees its textures itself
    std::uint64_t version = 0;
    int width = 0, height = 0;
    /// Rows [opaqueTop, opaqueBottom) are the longest run in which every pixel is opaque: drawn
    /// without blending, they are only copied.
    int opaqueTop = 0, opaqueBottom = 0;
    std::vector<PreparedCopy> copies;  // of this version, software renderer only

    Upload() = default;
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    ~Upload() {
        dropCopies();
        if (texture && !renderer.expired()) SDL_DestroyTexture(texture);
    }
    void dropCopies() {
        if (!renderer.expired())
            for (PreparedCopy& c : copies) SDL_DestroyTexture(c.texture);
        copies.clear();
    }
};

}  // namespace pool::engine
