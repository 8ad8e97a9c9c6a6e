/*
 * Turns a sprite and its object's transform into one textured draw, and answers hit tests against
 * the same rectangle. Both paths take the size from worldSize() and the turn from angleDegrees(),
 * so picture and hit area stay together when either changes. Drawing works in pixels with y down,
 * hit testing in world units with y up.
 */
#include "SpriteRenderer.h"

#include <cmath>
#include <numbers>

namespace pool::engine {

Vector3 SpriteRenderer::worldSize() const {
    Vector3 base = size.value_or(sprite.worldSize());
    Vector3 scale = transform().lossyScale();
    return {std::abs(base.x * scale.x), std::abs(base.y * scale.y)};
}

// The turn about z as the screen shows it, counter-clockwise positive.
float SpriteRenderer::angleDegrees() const {
    Vector3 right = transform().rotation() * Vector3::right();
    return std::atan2(right.y, right.x) * 180.0f / std::numbers::pi_v<float>;
}

void SpriteRenderer::render(Painter& painter, const View& view) {
    if (!sprite.valid() || color.a <= 0) return;
    Vector3 world = worldSize();
    Vector3 at = view.toPixels(transform().position());
    float w = view.toPixels(world.x), h = view.toPixels(world.y);
    // A bottom-centre pivot (0.5, 0) on a 100x50 pixel sprite becomes (50, 50).
    Vector3 pivot{sprite.pivot.x * w, (1 - sprite.pivot.y) * h};  // from the top-left corner, y down
    Vector3 scale = transform().lossyScale();
    TextureDraw how;
    how.source = sprite.rect;
    how.dest = {at.x - pivot.x, at.y - pivot.y, w, h};
    how.centre = pivot;
    how.angle = -angleDegrees();  // SDL turns clockwise
    // worldSize() drops the sign of the scale, so a negative scale returns here as a mirror;
    // together with flipX it cancels out.
    how.flipX = flipX != (scale.x < 0);
    how.flipY = flipY != (scale.y < 0);
    how.tint = color;
    painter.drawTexture(*sprite.texture, how);
}

bool SpriteRenderer::covers(Vector3 p) const {
    if (!sprite.valid()) return false;
    Vector3 world = worldSize();
    float a = angleDegrees() * std::numbers::pi_v<float> / 180.0f;
    // Turning the offset back by the angle allows a plain box test: at 90 degrees, (0, 1) becomes
    // (1, 0).
    Vector3 d = p - transform().position();
    // Into the sprite's own axes.
    float x = d.x * std::cos(a) + d.y * std::sin(a);
    float y = -d.x * std::sin(a) + d.y * std::cos(a);
    float left = -sprite.pivot.x * world.x, bottom = -sprite.pivot.y * world.y;
    return x >= left && x <= left + world.x && y >= bottom && y <= bottom + world.y;
}

}  // namespace pool::engine
