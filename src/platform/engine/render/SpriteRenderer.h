#pragma once
// Draws a sprite at its object's position, turned with the object about z and scaled by it.

#include "Renderer.h"
#include "Sprite.h"
#include "platform/engine/core/Color.h"

#include <optional>

namespace pool::engine {

class SpriteRenderer : public Renderer {
  public:
    Sprite sprite;
    /// Multiplies the picture; its alpha fades the whole sprite.
    Color color = Color::white();
    bool flipX = false, flipY = false;
    /// Width and height in world units before the object's scale; the sprite's own size when absent.
    std::optional<Vector3> size;

    /// Width and height in world units after the object's scale (always positive).
    Vector3 worldSize() const;
    void render(Painter& painter, const View& view) override;
    bool covers(Vector3 worldPoint) const override;
    Rect worldBounds() const override;

  private:
    float angleDegrees() const;
};

}  // namespace pool::engine
