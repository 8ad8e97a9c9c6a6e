/*
 * Draws an image element through the painter, with or without a sprite. drawUi() works out the
 * tinted colour and the fitted rectangle, then picks a way: the whole rectangle through paint(), a
 * strip through drawBar(), or a triangle fan through drawRadial(). The last two cut the texture by
 * the same share as the screen area, so a part fill uncovers the picture and does not squeeze it.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pool::engine::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// Where the ray from the middle of a square [-1, 1]^2 at `angle` (radians, counter-clockwise from
/// +x, y up) leaves it.
Vector3 squareEdge(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    // Dividing by the larger component brings it to 1 in size: at 45 degrees both are 0.707, t is
    // 1.414 and the point is the corner (1, 1).
    float t = 1 / std::max(std::abs(c), std::abs(s));
    return {c * t, s * t};
}

float originAngle(int origin) {
    // Numbers outside the enum are clamped, so 7 acts as Left.
    switch (static_cast<Image::Origin360>(std::clamp(origin, 0, 3))) {
        case Image::Origin360::Bottom:
            return -kPi / 2;
        case Image::Origin360::Right:
            return 0;
        case Image::Origin360::Top:
            return kPi / 2;
        default:
            return kPi;
    }
}

// The sprite's `source` pixels stretched over `dest`, or a plain rectangle without a sprite.
void paint(const UiDraw& draw, const Sprite& sprite, Rect source, Rect dest, Color tint) {
    if (!sprite.valid()) return draw.painter.fillRect(dest, tint);
    TextureDraw how;
    how.source = source;
    how.dest = dest;
    how.tint = tint;
    draw.painter.drawTexture(*sprite.texture, how);
}

}  // namespace

Rect Image::fitted(Rect r) const {
    if (!preserveAspect || !sprite.valid()) return r;
    Rect px = sprite.pixelRect();
    // The smaller ratio lets both sides fit: a 100x50 picture in a 200x200 rectangle gets scale 2,
    // becomes 200x100 and is centred 50 down.
    float scale = std::min(r.width / px.width, r.height / px.height);
    float w = px.width * scale, h = px.height * scale;
    return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

void Image::drawUi(const UiDraw& draw) {
    Color c = drawnColor(draw.alpha);
    if (c.a <= 0 || draw.rect.empty()) return;
    Rect r = fitted(draw.rect);
    if (type == Type::Filled) {
        if (fillMethod == FillMethod::Radial360)
            drawRadial(draw, r, c);
        else
            drawBar(draw, r, c);
        return;
    }
    paint(draw, sprite, sprite.rect, r, c);
}

void Image::drawBar(const UiDraw& draw, Rect r, Color c) {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    Rect part = r;
    Rect source = sprite.valid() ? sprite.pixelRect() : Rect{};
    if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * amount;
        source.width *= amount;
        // The right edge stays in place: a bar 200 wide at 0.25 is 50 wide and starts 150 in. The
        // source moves likewise, to show the picture's right quarter.
        if (fillOrigin == 1) {
            part.x = r.xMax() - part.width;
            source.x = sprite.pixelRect().xMax() - source.width;
        }
    } else {
        part.height = r.height * amount;
        source.height *= amount;
        if (fillOrigin != 1) {  // from the bottom: SDL's y runs down
            part.y = r.yMax() - part.height;
            source.y = sprite.pixelRect().yMax() - source.height;
        }
    }
    paint(draw, sprite, source, part, c);
}

void Image::drawRadial(const UiDraw& draw, Rect r, Color c) {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    // Angles grow counter-clockwise, so a clockwise fill has a negative sweep: from Top at 0.25 it
    // runs from pi/2 to 0.
    float start = originAngle(fillOrigin), sweep = 2 * kPi * amount * (fillClockwise ? -1 : 1);
    // The fan's rim: the start, every corner of the square passed on the way, and the end, so
    // that its straight edges lie on the square's sides.
    std::vector<float> angles{start};
    const float quarter = kPi / 2, firstCorner = kPi / 4;
    if (sweep > 0) {
        // Corners lie at pi/4 plus multiples of pi/2. The strict comparisons leave out a corner
        // equal to the start or the end, which get their own entries.
        for (float k = std::floor((start - firstCorner) / quarter) + 1;; ++k) {
            float corner = firstCorner + k * quarter;
            if (corner >= start + sweep) break;
            if (corner > start) angles.push_back(corner);
        }
    } else {
        // Clockwise from Top, (pi/2 - pi/4) / (pi/2) is 0.5, rounded up to 1, less 1 is 0: the
        // first corner is pi/4, the top right.
        for (float k = std::ceil((start - firstCorner) / quarter) - 1;; --k) {
            float corner = firstCorner + k * quarter;
            if (corner <= start + sweep) break;
            if (corner < start) angles.push_back(corner);
        }
    }
    angles.push_back(start + sweep);

    Rect uv{0, 0, 1, 1};
    if (sprite.valid()) {
        Rect px = sprite.pixelRect();
        float tw = static_cast<float>(sprite.texture->width()),
              th = static_cast<float>(sprite.texture->height());
        // Texture coordinates run from 0 to 1 over the whole texture, of which the sprite may be
        // just a part.
        uv = {px.x / tw, px.y / th, px.width / tw, px.height / th};
    }
    auto vertexAt = [&](Vector3 unit) {                      // unit square point, y up
        float fx = (unit.x + 1) / 2, fy = (1 - unit.y) / 2;  // 0..1 from the top left
        return Vertex{r.x + fx * r.width, r.y + fy * r.height, c, uv.x + fx * uv.width,
                      uv.y + fy * uv.height};
    };
    std::vector<Vertex> vertices{vertexAt({0, 0})};
    for (float a : angles) vertices.push_back(vertexAt(squareEdge(a)));
    std::vector<int> indices;
    // Vertex 0 is the middle, and each triangle joins it to two neighbouring rim points. A full
    // fill from Top has 6 rim points (start, 4 corners, end) and so 5 triangles.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    draw.painter.drawGeometry(sprite.valid() ? sprite.texture.get() : nullptr, vertices, indices);
}

}  // namespace pool::engine::ui
