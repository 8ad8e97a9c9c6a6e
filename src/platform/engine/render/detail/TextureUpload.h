#pragma once
// Inside the render folder only: the SDL copy of a Texture.

#include "platform/engine/render/Texture.h"

#include <SDL.h>

#include <memory>

namespace pool::engine {

/// The pixel layout of every texture and of the offscreen picture. SDL's software blitters have
/// fast paths for it (blending, tinting, filled rectangles) that the byte order of Image (RGBA)
/// lacks, and window surfaces and GPU renderers mostly use it too.
inline constexpr Uint32 kDrawingFormat = SDL_PIXELFORMAT_ARGB8888;

struct Texture::Upload {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<void> renderer;  // expires with the renderer, which frees its textures itself
    std::uint64_t version = 0;
    int width = 0, height = 0;

    Upload() = default;
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    ~Upload() {
        if (texture && !renderer.expired()) SDL_DestroyTexture(texture);
    }
};

}  // namespace pool::engine
