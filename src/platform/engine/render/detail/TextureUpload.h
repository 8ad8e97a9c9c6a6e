#pragma once
// Inside the render folder only: the SDL copy of a Texture.

#include "platform/engine/render/Texture.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pool::engine {

/// The pixel layout of every texture and of the offscreen picture. SDL's software blitters have
/// fast paths for it (blending, tinting, filled rectangles) that the byte order of Image (RGBA)
/// lacks, and window surfaces and GPU renderers mostly use it too.
inline constexpr Uint32 kDrawingFormat = SDL_PIXELFORMAT_ARGB8888;

/// What a prepared copy of a texture is for: part of it, drawn at a size, tinted (straight copies
/// only; a turned copy is tinted as it is drawn), turned and mirrored.
struct CopyKey {
    SDL_Rect source{};
    int width = 0, height = 0;
    SDL_Color tint{255, 255, 255, 255};
    float angle = 0;
    SDL_FPoint centre{};
    int flip = 0;

    bool turned() const { return angle != 0 || flip != 0; }
    bool operator==(const CopyKey& o) const {
        return SDL_RectEquals(&source, &o.source) && width == o.width && height == o.height &&
               tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a &&
               angle == o.angle && centre.x == o.centre.x && centre.y == o.centre.y && flip == o.flip;
    }
};

/// A texture as SDL's software renderer draws it for one use, kept: drawn at its own size it needs
/// only a blend, where the original would be scaled through temporary pictures, tinted by a slow
/// generic blitter or turned every frame.
struct PreparedCopy {
    CopyKey key;
    SDL_Texture* texture = nullptr;
    SDL_Rect placed{};           // the copy's place and size, from the drawn rectangle's corner
    std::uint64_t lastUsed = 0;  // the painter's frame
};

struct Texture::Upload {
    /// The picture at its own size; none when only copies of it are needed (and the pixels can
    /// be had again).
    SDL_Texture* texture = nullptr;
    std::weak_ptr<void> renderer;  // expires with the renderer, which frees its textures itself
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::uint64_t lastDirect = 0;  // the painter's last frame that drew `texture` itself
    /// Rows [opaqueTop, opaqueBottom) are the longest run in which every pixel is opaque: drawn
    /// without blending, they are only copied.
    int opaqueTop = 0, opaqueBottom = 0;
    /// The one colour of a picture whose pixels are all alike (a plain square stretched over the
    /// screen): drawn as a filled rectangle, never scaled through a picture of the drawn size.
    std::optional<SDL_Color> uniform;
    std::vector<PreparedCopy> copies;  // of this version, software renderer only
    /// Recent draws that found no copy, with their frames: a way of drawing held for two frames
    /// gets a copy, one that changes every frame (a fade, a turn, a growing size) is drawn
    /// directly rather than copied anew each time.
    std::vector<std::pair<CopyKey, std::uint64_t>> misses;

    Upload() = default;
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    ~Upload() {
        dropCopies();
        dropTexture();
    }
    void dropTexture() {
        if (texture && !renderer.expired()) SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    void dropCopies() {
        if (!renderer.expired())
            for (PreparedCopy& c : copies) SDL_DestroyTexture(c.texture);
        copies.clear();
    }
};

}  // namespace pool::engine
