/*
 * Draws a sprite as a turned, scaled and mirrored textured rectangle, and answers where that
 * rectangle lies in the world. Drawing, point test and bounds share worldSize() and
 * angleDegrees(), so a change to either moves all three together. Size is kept positive; the
 * scale's sign matters only in render, as mirroring.
 */
#include "SpriteRenderer.h"

#include <algorithm>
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
    // Sprite pivots count up from the bottom, pixels down from the top: pivot.y 0.25 on an 80
    // pixel high sprite lies 60 pixels below its top.
    Vector3 pivot{sprite.pivot.x * w, (1 - sprite.pivot.y) * h};  // from the top-left corner, y down
    Vector3 scale = transform().lossyScale();
    TextureDraw how;
    how.source = sprite.rect;
    how.dest = {at.x - pivot.x, at.y - pivot.y, w, h};
    how.centre = pivot;
    how.angle = -angleDegrees();  // SDL turns clockwise
    // Two mirrorings cancel: flipX with a scale.x of -2 draws unmirrored.
    how.flipX = flipX != (scale.x < 0);
    how.flipY = flipY != (scale.y < 0);
    how.tint = color;
    painter.drawTexture(*sprite.texture, how);
}

bool SpriteRenderer::covers(Vector3 p) const {
    // Alpha is not tested here, so a fully faded sprite still covers points.
    if (!sprite.valid()) return false;
    Vector3 world = worldSize();
    float a = angleDegrees() * std::numbers::pi_v<float> / 180.0f;
    Vector3 d = p - transform().position();
    // Into the sprite's own axes.
    float x = d.x * std::cos(a) + d.y * std::sin(a);
    // Turns the offset back by the angle: at 90 degrees, (0, 2) becomes (2, 0).
    float y = -d.x * std::sin(a) + d.y * std::cos(a);
    float left = -sprite.pivot.x * world.x, bottom = -sprite.pivot.y * world.y;
    return x >= left && x <= left + world.x && y >= bottom && y <= bottom + world.y;
}

Rect SpriteRenderer::worldBounds() const {
    if (!sprite.valid() || color.a <= 0) return {};
    Vector3 world = worldSize();
    float a = angleDegrees() * std::numbers::pi_v<float> / 180.0f, c = std::cos(a), s = std::sin(a);
    float left = -sprite.pivot.x * world.x, bottom = -sprite.pivot.y * world.y;
    Vector3 at = transform().position();
    // Inverted infinities let the first corner set all four limits.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (float x : {left, left + world.x})
        for (float y : {bottom, bottom + world.y}) {
            float px = at.x + x * c - y * s, py = at.y + x * s + y * c;
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace pool::engine
