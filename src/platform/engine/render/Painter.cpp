#include "Painter.h"

#include "Texture.h"
#include "detail/GeometryBands.h"
#include "detail/TextureUpload.h"
#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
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
    SDL_Texture* t = SDL_CreateTexture(renderer, kDrawingFormat, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                       texture.height());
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

// Rows converted at a time on the way into a texture: a small buffer instead of a second copy of
// a large picture (a streaming texture would keep one for good in most renderers).
constexpr int kUploadRows = 64;

/// Copies the picture into the texture, converted to the drawing format on the way.
void uploadPixels(SDL_Texture* texture, const Image& image) {
    const int width = image.width(), rows = std::min(kUploadRows, image.height());
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * rows);
    const std::uint8_t* from = image.bytes().data();
    for (int top = 0; top < image.height(); top += kUploadRows) {
        const int h = std::min(kUploadRows, image.height() - top);
        SDL_Rect part{0, top, width, h};
        if (SDL_ConvertPixels(width, h, SDL_PIXELFORMAT_RGBA32, from + static_cast<std::size_t>(top) * width * 4,
                              width * 4, kDrawingFormat, band.data(), width * 4) != 0 ||
            SDL_UpdateTexture(texture, &part, band.data(), width * 4) != 0) {
            log::error("render: cannot write a {}x{} texture: {}", image.width(), image.height(), SDL_GetError());
            return;
        }
    }
}

// Below this many rows an opaque band is not worth a draw of its own.
constexpr int kFewestOpaqueRows = 8;
// Prepared copies kept per texture: a few sizes or tints in use at once.
constexpr std::size_t kCopiesPerTexture = 4;
// Translucent rectangles smaller than this are filled by SDL directly.
constexpr int kTiledFillArea = 4096;
constexpr int kTileWidth = 256, kTileHeight = 64;
constexpr std::size_t kTileColours = 4;

/// The longest run of rows whose every pixel is opaque, as [top, bottom).
std::pair<int, int> opaqueRows(const Image& image) {
    const std::uint8_t* bytes = image.bytes().data();
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    int best = 0, bestTop = 0, runTop = 0;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = bytes + y * rowBytes;
        bool opaque = true;
        for (std::size_t a = 3; a < rowBytes && opaque; a += 4) opaque = row[a] == 255;
        if (!opaque) {
            runTop = y + 1;
        } else if (y + 1 - runTop > best) {
            best = y + 1 - runTop;
            bestTop = runTop;
        }
    }
    return {bestTop, bestTop + best};
}

bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::uint32_t packed(SDL_Color c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

/// Whether a turn by `angle` degrees leaves the picture as it is.
bool unturned(float angle) {
    return std::fmod(angle, 360.0f) == 0;
}

/// The part of the texture drawn, in whole pixels; nothing when it reaches outside the picture
/// (SDL has its own rules for that).
std::optional<SDL_Rect> sourcePixels(const Texture& texture, const TextureDraw& how) {
    SDL_Rect whole{0, 0, texture.width(), texture.height()};
    if (how.source.empty()) return whole;
    SDL_Rect source{static_cast<int>(how.source.x), static_cast<int>(how.source.y),
                    static_cast<int>(how.source.width), static_cast<int>(how.source.height)};
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&source, &whole, &inside) || !SDL_RectEquals(&inside, &source))
        return std::nullopt;
    return source;
}

/// The colour of every pixel when they are all alike.
std::optional<SDL_Color> uniformColor(const Image& image) {
    const auto& bytes = image.bytes();
    if (bytes.empty()) return std::nullopt;
    for (std::size_t i = 4; i < bytes.size(); i += 4)
        if (std::memcmp(&bytes[i], bytes.data(), 4) != 0) return std::nullopt;
    return SDL_Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

/// The copy a draw needs (its tint still white).
CopyKey copyKey(const TextureDraw& how, SDL_Rect source, SDL_Rect dest) {
    CopyKey key{source, dest.w, dest.h};
    key.flip = (how.flipX ? SDL_FLIP_HORIZONTAL : 0) | (how.flipY ? SDL_FLIP_VERTICAL : 0);
    if (!unturned(how.angle)) {
        key.angle = how.angle;
        key.centre = how.centre ? SDL_FPoint{how.centre->x, how.centre->y}
                                : SDL_FPoint{how.dest.width / 2, how.dest.height / 2};
    }
    return key;
}

/// Whether `b` is the straight copy `a` at another size.
bool resized(const CopyKey& a, const CopyKey& b) {
    return !a.turned() && !b.turned() && SDL_RectEquals(&a.source, &b.source) && sameColor(a.tint, b.tint) &&
           (a.width != b.width || a.height != b.height);
}

/// Remembers a draw that found no copy; true when the same draw missed in this frame or the one
/// before.
bool heldStill(std::vector<std::pair<CopyKey, std::uint64_t>>& misses, const CopyKey& key,
               std::uint64_t frame) {
    auto same = std::find_if(misses.begin(), misses.end(), [&](const auto& m) { return m.first == key; });
    if (same != misses.end()) {
        bool held = same->second + 1 >= frame;
        same->second = frame;
        return held;
    }
    if (misses.size() >= kCopiesPerTexture)
        misses.erase(std::min_element(misses.begin(), misses.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; }));
    misses.emplace_back(key, frame);
    return false;
}

/// Where a turned rectangle of that size can reach, from its corner, with room to spare for
/// SDL's rounding.
SDL_Rect turnedReach(const CopyKey& key) {
    constexpr int kMargin = 4;
    const float radians = key.angle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::abs(std::sin(radians));  // either way round
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (float x : {0.0f, static_cast<float>(key.width)})
        for (float y : {0.0f, static_cast<float>(key.height)})
            for (float sign : {1.0f, -1.0f}) {
                float dx = x - key.centre.x, dy = y - key.centre.y;
                float px = key.centre.x + dx * c - dy * s * sign, py = key.centre.y + dx * s * sign + dy * c;
                x0 = first ? px : std::min(x0, px), x1 = first ? px : std::max(x1, px);
                y0 = first ? py : std::min(y0, py), y1 = first ? py : std::max(y1, py);
                first = false;
            }
    int left = static_cast<int>(std::floor(x0)) - kMargin, top = static_cast<int>(std::floor(y0)) - kMargin;
    return {left, top, static_cast<int>(std::ceil(x1)) + kMargin - left,
            static_cast<int>(std::ceil(y1)) + kMargin - top};
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

Painter::~Painter() {
    alive_.reset();
    SDL_DestroyRenderer(renderer_);  // with every texture made on it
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

Texture::Upload* Painter::current(const Texture& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    auto& upload = texture.upload_;
    bool sameRenderer = upload && !upload->renderer.expired() && upload->renderer.lock() == alive_;
    bool sameSize = upload && upload->width == texture.width() && upload->height == texture.height();
    if (!sameRenderer || !sameSize) {
        upload = std::make_unique<Texture::Upload>();
        upload->renderer = alive_;
        upload->width = texture.width();
        upload->height = texture.height();
    }
    if (upload->version != texture.version()) {
        upload->dropCopies();
        if (!upload->texture) upload->texture = createTexture(renderer_, texture);
        if (!upload->texture) return nullptr;
        upload->version = texture.version();
        uploadFrom(texture, *upload);
    }
    return upload.get();
}

SDL_Texture* Painter::prepare(const Texture& texture) {
    Texture::Upload* upload = texture.upload_.get();
    if (!upload) return nullptr;
    if (upload->texture) return upload->texture;
    upload->texture = createTexture(renderer_, texture);
    if (!upload->texture) return nullptr;
    uploadFrom(texture, *upload);
    return upload->texture;
}

void Painter::uploadFrom(const Texture& texture, Texture::Upload& upload) {
    const Image& pixels = texture.image();
    uploadPixels(upload.texture, pixels);
    if (software_) {
        std::tie(upload.opaqueTop, upload.opaqueBottom) = opaqueRows(pixels);
        upload.uniform = uniformColor(pixels);
    }
    texture.releasePixels();
}

SDL_Texture* Painter::prepareForDirectDraw(const Texture& texture) {
    SDL_Texture* t = prepare(texture);
    if (t) texture.upload_->lastDirect = frame_;
    return t;
}

void Painter::drawTexture(const Texture& texture, const TextureDraw& how) {
    if (how.dest.empty() || !current(texture)) return;
    if (software_ && drawUniform(texture, how)) return;
    if (software_ && drawInSoftware(texture, how)) return;
    SDL_Texture* t = prepareForDirectDraw(texture);
    if (!t) return;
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

// SDL's software renderer scales a tinted picture through a temporary one of the drawn size,
// which for a screen-wide overlay is tens of megabytes a frame; one colour needs only a fill.
bool Painter::drawUniform(const Texture& texture, const TextureDraw& how) {
    const auto& uniform = texture.upload_->uniform;
    if (!uniform || !unturned(how.angle)) return false;
    const Color tint = how.tint;
    const Color color{uniform->r / 255.0f * tint.r, uniform->g / 255.0f * tint.g, uniform->b / 255.0f * tint.b,
                      uniform->a / 255.0f * tint.a};
    if (color.a <= 0) return true;
    const Screen size = outputSize();
    const float x0 = std::max(how.dest.x, 0.0f), y0 = std::max(how.dest.y, 0.0f);
    const float x1 = std::min(how.dest.xMax(), static_cast<float>(size.width));
    const float y1 = std::min(how.dest.yMax(), static_cast<float>(size.height));
    if (x1 > x0 && y1 > y0) fillRect({x0, y0, x1 - x0, y1 - y0}, color);
    return true;
}

bool Painter::drawInSoftware(const Texture& texture, const TextureDraw& how) {
    std::optional<SDL_Rect> source = sourcePixels(texture, how);
    // SDL's software renderer places a copy at whole pixels by cutting the fractions off.
    SDL_Rect dest{static_cast<int>(how.dest.x), static_cast<int>(how.dest.y),
                  static_cast<int>(how.dest.width), static_cast<int>(how.dest.height)};
    if (!source || dest.w <= 0 || dest.h <= 0) return false;
    SDL_Color tint = toSdl(how.tint);
    CopyKey key = copyKey(how, *source, dest);
    if (!key.turned()) {
        if (sameColor(tint, key.tint) && dest.w == source->w && dest.h == source->h) {
            SDL_Texture* t = prepareForDirectDraw(texture);
            if (t) copyOpaqueRowsUnblended(texture, t, *source, dest);
            return t != nullptr;
        }
        key.tint = tint;
    }
    const PreparedCopy* copy = preparedCopy(texture, key);
    if (!copy) return drawResizedCopy(texture, key, dest);
    SDL_Texture* c = copy->texture;
    if (key.turned()) {  // tinted on the way, as SDL tints a turned picture
        SDL_SetTextureColorMod(c, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(c, tint.a);
    }
    SDL_Rect at{dest.x + copy->placed.x, dest.y + copy->placed.y, copy->placed.w, copy->placed.h};
    SDL_RenderCopy(renderer_, c, nullptr, &at);
    return true;
}

void Painter::copyOpaqueRowsUnblended(const Texture& texture, SDL_Texture* t, SDL_Rect source,
                                      SDL_Rect dest) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    const int end = source.y + source.h;
    int top = std::clamp(texture.upload_->opaqueTop, source.y, end);
    int bottom = std::clamp(texture.upload_->opaqueBottom, top, end);
    if (bottom - top < kFewestOpaqueRows) top = bottom = end;
    auto copyRows = [&](int from, int to, SDL_BlendMode mode) {
        if (to <= from) return;
        SDL_Rect part{source.x, from, source.w, to - from},
            at{dest.x, dest.y + from - source.y, dest.w, to - from};
        SDL_SetTextureBlendMode(t, mode);
        SDL_RenderCopy(renderer_, t, &part, &at);
    };
    copyRows(source.y, top, SDL_BLENDMODE_BLEND);
    copyRows(top, bottom, SDL_BLENDMODE_NONE);  // the same pixels as blending opaque ones
    copyRows(bottom, end, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

const PreparedCopy* Painter::preparedCopy(const Texture& texture, const CopyKey& key) {
    Texture::Upload& upload = *texture.upload_;
    for (PreparedCopy& c : upload.copies)
        if (c.key == key) {
            c.lastUsed = frame_;
            dropUnusedPicture(texture, upload);
            return &c;
        }
    if (!heldStill(upload.misses, key, frame_)) return nullptr;
    auto& copies = upload.copies;
    // A picture that can be had again keeps only the copies drawn lately, and not the one this
    // copy replaces at another size: they would only take room (before it is read again).
    if (texture.hasSource())
        std::erase_if(copies, [&](const PreparedCopy& c) {
            const bool stale = c.lastUsed + 1 < frame_ || resized(c.key, key);
            if (stale) SDL_DestroyTexture(c.texture);
            return stale;
        });
    SDL_Texture* t = prepare(texture);
    if (!t) return nullptr;
    if (copies.size() >= kCopiesPerTexture) {
        auto oldest = std::min_element(copies.begin(), copies.end(),
                                       [](const auto& a, const auto& b) { return a.lastUsed < b.lastUsed; });
        SDL_DestroyTexture(oldest->texture);
        copies.erase(oldest);
    }
    PreparedCopy copy{key};
    if (!makeCopy(t, key, copy)) return nullptr;
    copy.lastUsed = frame_;
    copies.push_back(copy);
    return &copies.back();
}

// While a picture that can be had again changes size (a window being resized), each frame is
// drawn from its copy at the size before, scaled: reading the picture again every frame would
// take its whole size in memory and time. Once the size holds, a copy is made again.
bool Painter::drawResizedCopy(const Texture& texture, const CopyKey& key, SDL_Rect dest) {
    Texture::Upload& upload = *texture.upload_;
    if (!texture.hasSource() || upload.texture) return false;
    for (PreparedCopy& c : upload.copies)
        if (resized(c.key, key)) {
            c.lastUsed = frame_;
            SDL_RenderCopy(renderer_, c.texture, nullptr, &dest);
            return true;
        }
    return false;
}

// A picture that can be had again and is drawn only through its copies gives up the upload at
// its own size: for a large picture drawn a little smaller (the table) that would be a second
// copy nearly as large. It is uploaded again when a draw needs it.
void Painter::dropUnusedPicture(const Texture& texture, Texture::Upload& upload) {
    if (texture.hasSource() && upload.texture && upload.lastDirect + 1 < frame_) upload.dropTexture();
}

// Drawn as SDL would on the way to the screen, but into a texture of its own without blending
// (for a turned one SDL copies colour and alpha exactly), so that blending it later gives the
// same pixels.
bool Painter::makeCopy(SDL_Texture* t, const CopyKey& key, PreparedCopy& copy) {
    copy.placed = key.turned() ? turnedReach(key) : SDL_Rect{0, 0, key.width, key.height};
    copy.texture =
        SDL_CreateTexture(renderer_, kDrawingFormat, SDL_TEXTUREACCESS_TARGET, copy.placed.w, copy.placed.h);
    if (!copy.texture) {
        log::warn("render: cannot make a {}x{} copy of a texture: {}", copy.placed.w, copy.placed.h,
                  SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(renderer_, copy.texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureColorMod(t, key.tint.r, key.tint.g, key.tint.b);
    SDL_SetTextureAlphaMod(t, key.tint.a);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    if (key.turned()) {
        SDL_FRect at{static_cast<float>(-copy.placed.x), static_cast<float>(-copy.placed.y),
                     static_cast<float>(key.width), static_cast<float>(key.height)};
        SDL_RenderCopyExF(renderer_, t, &key.source, &at, key.angle, &key.centre,
                          static_cast<SDL_RendererFlip>(key.flip));
    } else {
        SDL_RenderCopy(renderer_, t, &key.source, nullptr);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, nullptr);
    setClip(clip_);
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    return true;
}

void Painter::drawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                           std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* t = texture && current(*texture) ? prepareForDirectDraw(*texture) : nullptr;
    if (texture && !t) return;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    std::vector<SDL_Vertex> sdlVertices;
    sdlVertices.reserve(vertices.size());
    for (const Vertex& v : vertices) sdlVertices.push_back({{v.x, v.y}, toSdl(v.color), {v.u, v.v}});
    auto draw = [&] {
        SDL_RenderGeometry(renderer_, t, sdlVertices.data(), static_cast<int>(sdlVertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    };
    // Textured rectangles among the triangles would be scaled, and a clipped scaled copy can
    // land a pixel apart, so only plain colour is cut into bands.
    Screen screen = outputSize();
    auto bands = software_ && !t
                     ? detail::geometryBands(sdlVertices, indices, {0, 0, screen.width, screen.height})
                     : std::vector<SDL_Rect>{};
    if (bands.empty()) return draw();
    SDL_Rect outer{};
    SDL_RenderGetClipRect(renderer_, &outer);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    for (const SDL_Rect& band : bands) {
        SDL_Rect part = band;
        if (clipped && !SDL_IntersectRect(&band, &outer, &part)) continue;
        SDL_RenderSetClipRect(renderer_, &part);
        draw();
    }
    setClip(clip_);
}

void Painter::fillRect(Rect dest, Color color) {
    SDL_Color c = toSdl(color);
    if (software_ && c.a > 0 && c.a < 255 && dest.width * dest.height >= kTiledFillArea &&
        fillWithTiles(dest, c))
        return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{dest.x, dest.y, dest.width, dest.height};
    SDL_RenderFillRectF(renderer_, &r);
}

// SDL's software renderer blends a filled rectangle pixel by pixel through a generic routine; a
// blended copy of a picture of that colour goes several times faster.
bool Painter::fillWithTiles(Rect dest, SDL_Color color) {
    SDL_Texture* tile = solidTile(color);
    if (!tile) return false;
    // Whole pixels as SDL would take them.
    int x0 = static_cast<int>(dest.x), y0 = static_cast<int>(dest.y);
    int w = std::max(static_cast<int>(dest.width), 1), h = std::max(static_cast<int>(dest.height), 1);
    for (int y = 0; y < h; y += kTileHeight)
        for (int x = 0; x < w; x += kTileWidth) {
            SDL_Rect part{0, 0, std::min(kTileWidth, w - x), std::min(kTileHeight, h - y)};
            SDL_Rect at{x0 + x, y0 + y, part.w, part.h};
            SDL_RenderCopy(renderer_, tile, &part, &at);
        }
    return true;
}

SDL_Texture* Painter::solidTile(SDL_Color color) {
    for (SolidTile& t : tiles_)
        if (t.color == packed(color)) {
            t.lastUsed = frame_;
            return t.texture;
        }
    if (tiles_.size() >= kTileColours) {
        auto oldest = std::min_element(tiles_.begin(), tiles_.end(),
                                       [](const auto& a, const auto& b) { return a.lastUsed < b.lastUsed; });
        SDL_DestroyTexture(oldest->texture);
        tiles_.erase(oldest);
    }
    // Without an alpha channel and faded as a whole: SDL blends that twice as fast as a picture
    // with translucent pixels.
    SDL_Texture* tile = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                          kTileWidth, kTileHeight);
    if (!tile) {
        log::warn("render: cannot make a {}x{} tile: {}", kTileWidth, kTileHeight, SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint32_t> pixels(kTileWidth * kTileHeight,
                                      static_cast<std::uint32_t>(color.r) << 16 | color.g << 8 | color.b);
    SDL_UpdateTexture(tile, nullptr, pixels.data(), kTileWidth * 4);
    SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(tile, color.a);
    tiles_.push_back({packed(color), tile, frame_});
    return tile;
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
    ++frame_;
}

}  // namespace pool::engine
