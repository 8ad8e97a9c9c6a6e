#include "BallRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pool::engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kAmbient = 0.45f;
constexpr float kHighlight = 0.55f;

// Light from above the table, a little up and to the left of the screen; the viewer looks along +z.
const Vector3 kToLight = Vector3(-0.35f, 0.45f, -1.0f).normalized();
const Vector3 kHalfway = (kToLight + Vector3(0, 0, -1)).normalized();

struct Texel {
    float r, g, b, a;
};

/// Bilinear sample of the picture at u, v in 0..1 (u wraps around the ball, v stops at the poles).
Texel sample(const Image& picture, float u, float v) {
    int w = picture.width(), h = picture.height();
    float x = u * w - 0.5f, y = std::clamp(v * h - 0.5f, 0.0f, h - 1.0f);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(y);
    float fx = x - x0, fy = y - y0;
    int x1 = x0 + 1, y1 = std::min(y0 + 1, h - 1);
    x0 = ((x0 % w) + w) % w;
    x1 = ((x1 % w) + w) % w;
    const std::uint8_t* bytes = picture.bytes().data();
    auto at = [&](int px, int py, int channel) {
        return static_cast<float>(bytes[(static_cast<std::size_t>(py) * w + px) * 4 + channel]);
    };
    Texel t{};
    float* out[4] = {&t.r, &t.g, &t.b, &t.a};
    for (int c = 0; c < 4; ++c) {
        float top = at(x0, y0, c) * (1 - fx) + at(x1, y0, c) * fx;
        float bottom = at(x0, y1, c) * (1 - fx) + at(x1, y1, c) * fx;
        *out[c] = (top * (1 - fy) + bottom * fy) / 255.0f;
    }
    return t;
}

void mapping(Vector3 local, float& u, float& v) {
    u = 0.5f + std::atan2(local.x, -local.z) / (2 * kPi);
    v = 0.5f - std::asin(std::clamp(local.y, -1.0f, 1.0f)) / kPi;
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

float BallRenderer::worldRadius() const {
    return radius * std::abs(transform().lossyScale().x);
}

bool BallRenderer::covers(Vector3 p) const {
    Vector3 d = p - transform().position();
    float r = worldRadius();
    return d.x * d.x + d.y * d.y <= r * r;
}

Color BallRenderer::surfaceColor(const Image& picture, Vector3 localDirection) {
    float u, v;
    mapping(localDirection.normalized(), u, v);
    int x = std::clamp(static_cast<int>(u * picture.width()), 0, picture.width() - 1);
    int y = std::clamp(static_cast<int>(v * picture.height()), 0, picture.height() - 1);
    return picture.pixel(x, y);
}

void BallRenderer::render(Painter& painter, const View& view) {
    if (!picture || picture->image().empty() || color.a <= 0) return;
    Vector3 centre = view.toPixels(transform().position());
    float radiusPixels = view.toPixels(worldRadius());
    if (radiusPixels < 0.5f) return;
    // The picture is drawn at whole pixels; the disc's sub-pixel place is painted into it.
    float left = std::floor(centre.x - radiusPixels) - 1, top = std::floor(centre.y - radiusPixels) - 1;
    int size = static_cast<int>(std::ceil(2 * radiusPixels)) + 3;
    Key key{transform().rotation(), radiusPixels, centre.x - left, centre.y - top, color, shading,
            picture->version(),     picture.get()};
    if (!painted_.value.canvas || !(key == painted_.value.key)) paint(key, size);
    TextureDraw how;
    how.dest = {left, top, static_cast<float>(size), static_cast<float>(size)};
    painter.drawTexture(*painted_.value.canvas, how);
}

void BallRenderer::paint(const Key& key, int size) {
    auto& canvas = painted_.value.canvas;
    if (!canvas) canvas = Texture::fromImage(Image(size, size), Texture::Filter::Nearest);
    Image& out = canvas->editImage();
    if (out.width() != size) out = Image(size, size);
    std::fill(out.bytes().begin(), out.bytes().end(), 0);
    const Image& surface = picture->image();
    // The inverse rotation as a matrix: one per frame instead of a quaternion product per pixel.
    Quaternion toLocal = key.rotation.normalized().inverse();
    const Vector3 ax = toLocal * Vector3::right(), ay = toLocal * Vector3::up(),
                  az = toLocal * Vector3::forward();
    float r = key.radiusPixels;
    for (int j = 0; j < size; ++j) {
        float dy = -(j + 0.5f - key.offsetY) / r;
        for (int i = 0; i < size; ++i) {
            float dx = (i + 0.5f - key.offsetX) / r;
            float d2 = dx * dx + dy * dy;
            float coverage = std::clamp(r - std::sqrt(d2) * r + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            Vector3 normal{dx, dy, -std::sqrt(std::max(0.0f, 1 - d2))};
            if (d2 > 1) normal = Vector3(dx, dy, 0).normalized();
            Vector3 local = ax * normal.x + ay * normal.y + az * normal.z;
            float u, v;
            mapping(local, u, v);
            Texel t = sample(surface, u, v);
            float diffuse = std::max(Vector3::dot(normal, kToLight), 0.0f);
            float light = 1 + key.shading * (kAmbient + (1 - kAmbient) * diffuse - 1);
            float h = std::max(Vector3::dot(normal, kHalfway), 0.0f), h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
            float shine = key.shading * kHighlight * (h8 * h8 * h8 * h8 * h8);  // h to the 40th
            std::uint8_t* px = out.bytes().data() + (static_cast<std::size_t>(j) * size + i) * 4;
            px[0] = toByte(t.r * key.color.r * light + shine);
            px[1] = toByte(t.g * key.color.g * light + shine);
            px[2] = toByte(t.b * key.color.b * light + shine);
            px[3] = toByte(t.a * key.color.a * coverage);
        }
    }
    painted_.value.key = key;
}

}  // namespace pool::engine
