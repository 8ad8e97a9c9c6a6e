#include "Painter.h"

#include "Texture.h"
#include "detail/TextureUpload.h"
#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pool::engine {

namespace {

Uint8 toByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color toSdl(Color c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

SDL_Texture* createTexture(SDL_Renderer* renderer, const Texture& texture) {
    SDL_Texture* t = SDL_CreateTexture(renderer, kDrawingFormat, SDL_TEXTUREACCESS_STREAMING,
                                       texture.width(), texture.height());
    if (!t) {
        log::error("render: cannot make a {}x{} texture: {}", texture.width(), texture.height(),
                   SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(
        t, texture.filter() == Texture::Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

/// Copies the picture into the texture, converted to the drawing format on the way.
void uploadPixels(SDL_Texture* texture, const Image& image) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        log::error("render: cannot write a {}x{} texture: {}", image.width(), image.height(), SDL_GetError());
        return;
    }
    if (SDL_ConvertPixels(image.width(), image.height(), SDL_PIXELFORMAT_RGBA32, image.bytes().data(),
                          image.width() * 4, kDrawingFormat, pixels, pitch) != 0)
        log::error("render: cannot convert a {}x{} picture: {}", image.width(), image.height(), SDL_GetError());
    SDL_UnlockTexture(texture);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
    alive_.reset();
    SDL_DestroyRenderer(renderer_);
}

Screen Painter::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void Painter::clear(Color color) {
    SDL_Color c = toSdl(color);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    setClip(clip_);
}

SDL_Texture* Painter::prepare(const Texture& texture) {
    if (texture.image().empty()) return nullptr;
    auto& upload = texture.upload_;
    bool sameRenderer = upload && !upload->renderer.expired() && upload->renderer.lock() == alive_;
    bool sameSize = upload && upload->width == texture.width() && upload->height == texture.height();
    if (!sameRenderer || !sameSize) {
        upload = std::make_unique<Texture::Upload>();
        upload->texture = createTexture(renderer_, texture);
        upload->renderer = alive_;
        upload->width = texture.width();
        upload->height = texture.height();
    }
    if (upload->texture && upload->version != texture.version()) {
        uploadPixels(upload->texture, texture.image());
        upload->version = texture.version();
    }
    return upload->texture;
}

void Painter::drawTexture(const Texture& texture, const TextureDraw& how) {
    SDL_Texture* t = prepare(texture);
    if (!t || how.dest.empty()) return;
    SDL_Color tint = toSdl(how.tint);
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_Rect source{static_cast<int>(how.source.x), static_cast<int>(how.source.y),
                    static_cast<int>(how.source.width), static_cast<int>(how.source.height)};
    SDL_FRect dest{how.dest.x, how.dest.y, how.dest.width, how.dest.height};
    SDL_FPoint centre{how.dest.width / 2, how.dest.height / 2};
    if (how.centre) centre = {how.centre->x, how.centre->y};
    int flip = (how.flipX ? SDL_FLIP_HORIZONTAL : 0) | (how.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, t, how.source.empty() ? nullptr : &source, &dest, how.angle, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void Painter::drawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                           std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* t = texture ? prepare(*texture) : nullptr;
    if (texture && !t) return;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    std::vector<SDL_Vertex> sdlVertices;
    sdlVertices.reserve(vertices.size());
    for (const Vertex& v : vertices) sdlVertices.push_back({{v.x, v.y}, toSdl(v.color), {v.u, v.v}});
    SDL_RenderGeometry(renderer_, t, sdlVertices.data(), static_cast<int>(sdlVertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Painter::fillRect(Rect dest, Color color) {
    SDL_Color c = toSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{dest.x, dest.y, dest.width, dest.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void Painter::setClip(std::optional<Rect> clip) {
    clip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->xMax())), y1 = static_cast<int>(std::ceil(clip->yMax()));
    SDL_Rect r{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

Image Painter::readPixels() const {
    Screen size = outputSize();
    Image image(size.width, size.height);
    if (image.empty()) return image;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.bytes().data(),
                             size.width * 4) != 0)
        log::error("render: cannot read the frame's pixels: {}", SDL_GetError());
    return image;
}

void Painter::present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace pool::engine
