#pragma once
// A picture to put in the world or the UI: a texture (or a part of it), the point that stands on
// the object's position, and how many of its pixels make one world unit.

#include "Rect.h"
#include "Texture.h"
#include "platform/engine/core/Vector3.h"

#include <memory>

namespace pool::engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;                  // texture pixels from the top left; empty means the whole texture
    Vector3 pivot{0.5f, 0.5f};  // 0..1 across and up from the lower-left corner
    float pixelsPerUnit = 100;

    /// The whole texture, centred.
    static Sprite of(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100) {
        return {std::move(texture), {}, {0.5f, 0.5f}, pixelsPerUnit};
    }
    bool valid() const { return texture && texture->width() > 0 && texture->height() > 0; }
    /// The pixels of the texture this sprite shows.
    Rect pixelRect() const {
        if (!rect.empty() || !texture) return rect;
        return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    /// Width and height in world units at scale 1.
    Vector3 worldSize() const {
        Rect r = pixelRect();
        float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
        return {r.width / ppu, r.height / ppu};
    }
};

}  // namespace pool::engine
