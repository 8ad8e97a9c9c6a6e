#pragma once
// Drawing primitives on one SDL renderer (a window's, or the software renderer of an offscreen
// picture). Coordinates here are SDL pixels: origin at the top left, y down. The world renderers
// and the UI draw through this; nothing else calls SDL's drawing functions.

#include "Rect.h"
#include "Screen.h"
#include "Texture.h"
#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"
#include "platform/engine/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Color;

namespace pool::engine {

struct CopyKey;
struct PreparedCopy;

/// One corner of a triangle: position in SDL pixels, colour (multiplies the texture), texture
/// coordinates 0..1.
struct Vertex {
    float x = 0, y = 0;
    Color color = Color::white();
    float u = 0, v = 0;
};

/// How a picture is placed: `dest` in pixels, turned clockwise by `angle` degrees about `centre`
/// (relative to dest's corner), mirrored, tinted.
struct TextureDraw {
    Rect source;  // texture pixels; empty means the whole texture
    Rect dest;
    float angle = 0;
    std::optional<Vector3> centre;  // dest's middle when absent
    bool flipX = false, flipY = false;
    Color tint = Color::white();
};

class Painter {
  public:
    /// Takes ownership of the renderer.
    explicit Painter(SDL_Renderer* renderer);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();

    Screen outputSize() const;
    void clear(Color color);
    void drawTexture(const Texture& texture, const TextureDraw& how);
    /// Triangles (three indices each); untextured when `texture` is null.
    void drawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
    void fillRect(Rect dest, Color color);
    /// Only this rectangle is drawn into until the clip is lifted (nullopt).
    void setClip(std::optional<Rect> clip);
    std::optional<Rect> clip() const { return clip_; }
    /// What has been drawn since the last present, as RGBA rows from the top.
    Image readPixels() const;
    void present();

    SDL_Renderer* sdl() const { return renderer_; }

  private:
    struct SolidTile {
        std::uint32_t color = 0;  // RGBA bytes
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };

    /// The texture's record on this renderer, brought up to date with its pixels; null when
    /// there is nothing to draw.
    Texture::Upload* current(const Texture& texture);
    /// The texture at its own size on this renderer, uploaded (again) when there is none.
    SDL_Texture* prepare(const Texture& texture);
    /// Writes the pixels into the upload's texture (and notes what the software renderer needs).
    void uploadFrom(const Texture& texture, Texture::Upload& upload);
    /// The same as prepare, for a draw from the texture itself (not from a prepared copy).
    SDL_Texture* prepareForDirectDraw(const Texture& texture);
    // What SDL's software renderer draws slowly, drawn another way with the same look; false
    // when the way does not apply (and nothing was drawn).
    bool drawInSoftware(const Texture& texture, const TextureDraw& how);
    /// A picture of one colour drawn as a filled rectangle cut to the target; false for others.
    bool drawUniform(const Texture& texture, const TextureDraw& how);
    void copyOpaqueRowsUnblended(const Texture& texture, SDL_Texture* sdlTexture, SDL_Rect source,
                                 SDL_Rect dest);
    const PreparedCopy* preparedCopy(const Texture& texture, const CopyKey& key);
    bool drawResizedCopy(const Texture& texture, const CopyKey& key, SDL_Rect dest);
    void dropUnusedPicture(const Texture& texture, Texture::Upload& upload);
    bool makeCopy(SDL_Texture* sdlTexture, const CopyKey& key, PreparedCopy& copy);
    bool fillWithTiles(Rect dest, SDL_Color color);
    SDL_Texture* solidTile(SDL_Color color);

    SDL_Renderer* renderer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // textures check it before freeing
    std::optional<Rect> clip_;
    bool software_ = false;  // SDL's software renderer, which can draw into textures
    std::uint64_t frame_ = 0;
    std::vector<SolidTile> tiles_;
};

}  // namespace pool::engine
