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

using Tap = detail::BallTap;

struct Texel {
    float r, g, b, a;
};

/// x wrapped into 0..w-1 (it is at most one turn off, but any x works).
int wrapColumn(int x, int w) {
    if (x < 0) x += w;
    if (x >= w) x -= w;
    return x >= 0 && x < w ? x : ((x % w) + w) % w;
}

/// The tap at u, v in 0..1 (u wraps around the ball, v stops at the poles).
Tap locate(const Image& picture, float u, float v) {
    int w = picture.width(), h = picture.height();
    float x = u * w - 0.5f, y = std::clamp(v * h - 0.5f, 0.0f, h - 1.0f);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(y);
    float fx = x - x0, fy = y - y0;
    int x1 = x0 + 1, y1 = std::min(y0 + 1, h - 1);
    auto row = [w](int y) { return static_cast<std::size_t>(y) * w * 4; };
    auto column = [w](int x) { return static_cast<std::size_t>(wrapColumn(x, w)) * 4; };
    return {row(y0), row(y1), column(x0), column(x1), fx, fy};
}

/// Asks the memory for a tap's texels ahead of reading them: the pictures are larger than the
/// caches, and a disc's samples land all over its picture.
void prefetch(const std::uint8_t* bytes, const Tap& t) {
#if defined(__GNUC__)
    __builtin_prefetch(bytes + t.row0 + t.column0);
    __builtin_prefetch(bytes + t.row1 + t.column0);
#else
    (void)bytes;
    (void)t;
#endif
}

Texel sample(const std::uint8_t* bytes, const Tap& t) {
    auto at = [bytes](std::size_t row, std::size_t column, int channel) {
        return static_cast<float>(bytes[row + column + channel]);
    };
    Texel texel{};
    float* out[4] = {&texel.r, &texel.g, &texel.b, &texel.a};
    for (int c = 0; c < 4; ++c) {
        float top = at(t.row0, t.column0, c) * (1 - t.fx) + at(t.row0, t.column1, c) * t.fx;
        float bottom = at(t.row1, t.column0, c) * (1 - t.fx) + at(t.row1, t.column1, c) * t.fx;
        *out[c] = (top * (1 - t.fy) + bottom * t.fy) / 255.0f;
    }
    return texel;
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
    Key key{{radiusPixels, centre.x - left, centre.y - top, shading, size},
            transform().rotation(),
            color,
            picture->version(),
            picture.get()};
    if (!painted_.value.canvas || !(key == painted_.value.key)) paint(key);
    TextureDraw how;
    how.dest = {left, top, static_cast<float>(size), static_cast<float>(size)};
    painter.drawTexture(*painted_.value.canvas, how);
}

void BallRenderer::layOutDisc(const Geometry& g) {
    auto& disc = painted_.value.disc;
    disc.clear();
    float r = g.radiusPixels;
    for (int j = 0; j < g.size; ++j) {
        float dy = -(j + 0.5f - g.offsetY) / r;
        for (int i = 0; i < g.size; ++i) {
            float dx = (i + 0.5f - g.offsetX) / r;
            float d2 = dx * dx + dy * dy;
            float coverage = std::clamp(r - std::sqrt(d2) * r + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            Vector3 normal{dx, dy, -std::sqrt(std::max(0.0f, 1 - d2))};
            if (d2 > 1) normal = Vector3(dx, dy, 0).normalized();
            float diffuse = std::max(Vector3::dot(normal, kToLight), 0.0f);
            float light = 1 + g.shading * (kAmbient + (1 - kAmbient) * diffuse - 1);
            float h = std::max(Vector3::dot(normal, kHalfway), 0.0f), h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
            float shine = g.shading * kHighlight * (h8 * h8 * h8 * h8 * h8);  // h to the 40th
            disc.push_back({(static_cast<std::size_t>(j) * g.size + i) * 4, normal, coverage, light, shine});
        }
    }
}

void BallRenderer::paint(const Key& key) {
    Painted& painted = painted_.value;
    int size = key.geometry.size;
    if (!painted.canvas) painted.canvas = Texture::fromImage(Image(size, size), Texture::Filter::Nearest);
    Image& out = painted.canvas->editImage();
    bool moved = !(key.geometry == painted.key.geometry);
    if (out.width() != size) out = Image(size, size);
    if (moved) {
        std::fill(out.bytes().begin(), out.bytes().end(), 0);
        layOutDisc(key.geometry);
    }
    const Image& surface = picture->image();
    // The inverse rotation as a matrix: one per frame instead of a quaternion product per pixel.
    Quaternion toLocal = key.rotation.normalized().inverse();
    const Vector3 ax = toLocal * Vector3::right(), ay = toLocal * Vector3::up(),
                  az = toLocal * Vector3::forward();
    // Where every pixel samples first, then the samples: the reads ahead overlap.
    const std::uint8_t* texels = surface.bytes().data();
    auto& taps = painted.taps;
    taps.resize(painted.disc.size());
    for (std::size_t k = 0; k < taps.size(); ++k) {
        Vector3 n = painted.disc[k].normal;
        Vector3 local = ax * n.x + ay * n.y + az * n.z;
        float u, v;
        mapping(local, u, v);
        taps[k] = locate(surface, u, v);
        prefetch(texels, taps[k]);
    }
    std::uint8_t* bytes = out.bytes().data();
    for (std::size_t k = 0; k < taps.size(); ++k) {
        const DiscPixel& d = painted.disc[k];
        Texel t = sample(texels, taps[k]);
        std::uint8_t* px = bytes + d.offset;
        px[0] = toByte(t.r * key.color.r * d.light + d.shine);
        px[1] = toByte(t.g * key.color.g * d.light + d.shine);
        px[2] = toByte(t.b * key.color.b * d.light + d.shine);
        px[3] = toByte(t.a * key.color.a * d.coverage);
    }
    painted.key = key;
}

}  // namespace pool::engine
