#pragma once
// Inside the render folder only: the SDL copy of a Texture.

#include "platform/engine/render/Texture.h"

#include <SDL.h>

#include <memory>

namespace pool::engine {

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
