#include "BallRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pool::engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kAmbient = 0.45f;
constexpr float kHighlight = 0.55f;

// Light from above the table, a little up and to the left of the screen; the viewer looks along +z.
const Vector3 kToLight = Vector3(-0.35f, 0.45f, -1.0f).normalized();
const Vector3 kHalfway = (kToLight + Vector3(0, 0, -1)).normalized();

using Tap = detail::BallTap;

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

// The arc tangent and arc sine of the ball's mapping, inline: the library's calls cost more than
// the rest of a pixel. Polynomials of the classic single-precision library routines, within a few
// units in the last place.

/// atan(x) for x >= 0.
float atanPositive(float x) {
    constexpr float kTan3PiBy8 = 2.414213562373095f, kTanPiBy8 = 0.4142135623730950f;
    float base = 0;
    if (x > kTan3PiBy8) {
        base = kPi / 2;
        x = -1 / x;
    } else if (x > kTanPiBy8) {
        base = kPi / 4;
        x = (x - 1) / (x + 1);
    }
    float z = x * x, p = 8.05374449538e-2f;
    p = p * z - 1.38776856032e-1f;
    p = p * z + 1.99777106478e-1f;
    p = p * z - 3.33329491539e-1f;
    return base + p * z * x + x;
}

float fastAtan2(float y, float x) {
    if (x == 0 && y == 0) return 0;
    float ax = std::abs(x), ay = std::abs(y);
    float a = ay <= ax ? atanPositive(ay / ax) : kPi / 2 - atanPositive(ax / ay);
    if (x < 0) a = kPi - a;
    return y < 0 ? -a : a;
}

/// asin(y) for y in -1..1.
float fastAsin(float y) {
    float a = std::abs(y), z, x;
    bool nearPole = a > 0.5f;
    if (nearPole) {
        z = 0.5f * (1 - a);
        x = std::sqrt(z);
    } else {
        z = a * a;
        x = a;
    }
    float p = 4.2163199048e-2f;
    p = p * z + 2.4181311049e-2f;
    p = p * z + 4.5470025998e-2f;
    p = p * z + 7.4953002686e-2f;
    p = p * z + 1.6666752422e-1f;
    float r = p * z * x + x;
    if (nearPole) r = kPi / 2 - 2 * r;
    return y < 0 ? -r : r;
}

void mapping(Vector3 local, float& u, float& v) {
    u = 0.5f + fastAtan2(local.x, -local.z) / (2 * kPi);
    v = 0.5f - fastAsin(std::clamp(local.y, -1.0f, 1.0f)) / kPi;
}

#if defined(__SSE2__)

/// The four channels of a texel, 0..255.
__m128 texelAt(const std::uint8_t* at) {
    std::int32_t packed;
    std::memcpy(&packed, at, 4);
    __m128i zero = _mm_setzero_si128();
    __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero);
    return _mm_cvtepi32_ps(wide);
}

/// One pixel of the disc: the bilinear sample, tinted, lit and faded by coverage, written as
/// RGBA bytes. The same operations in the same order as the plain code below, four channels at
/// a time.
void shadePixel(const std::uint8_t* texels, const Tap& t, Color color, float light, float shine,
                float coverage, std::uint8_t* px) {
    __m128 fx = _mm_set1_ps(t.fx), gx = _mm_set1_ps(1 - t.fx);
    __m128 top = _mm_add_ps(_mm_mul_ps(texelAt(texels + t.row0 + t.column0), gx),
                            _mm_mul_ps(texelAt(texels + t.row0 + t.column1), fx));
    __m128 bottom = _mm_add_ps(_mm_mul_ps(texelAt(texels + t.row1 + t.column0), gx),
                               _mm_mul_ps(texelAt(texels + t.row1 + t.column1), fx));
    __m128 texel =
        _mm_div_ps(_mm_add_ps(_mm_mul_ps(top, _mm_set1_ps(1 - t.fy)), _mm_mul_ps(bottom, _mm_set1_ps(t.fy))),
                   _mm_set1_ps(255.0f));
    __m128 lit = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(texel, _mm_setr_ps(color.r, color.g, color.b, color.a)),
                                       _mm_setr_ps(light, light, light, coverage)),
                            _mm_setr_ps(shine, shine, shine, 0));
    __m128 clamped = _mm_min_ps(_mm_max_ps(lit, _mm_setzero_ps()), _mm_set1_ps(1));
    __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), bytes);
    std::int32_t packed = _mm_cvtsi128_si32(bytes);
    std::memcpy(px, &packed, 4);
}

#else

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void shadePixel(const std::uint8_t* texels, const Tap& t, Color color, float light, float shine,
                float coverage, std::uint8_t* px) {
    auto at = [texels](std::size_t row, std::size_t column, int channel) {
        return static_cast<float>(texels[row + column + channel]);
    };
    float texel[4];
    for (int c = 0; c < 4; ++c) {
        float top = at(t.row0, t.column0, c) * (1 - t.fx) + at(t.row0, t.column1, c) * t.fx;
        float bottom = at(t.row1, t.column0, c) * (1 - t.fx) + at(t.row1, t.column1, c) * t.fx;
        texel[c] = (top * (1 - t.fy) + bottom * t.fy) / 255.0f;
    }
    px[0] = toByte(texel[0] * color.r * light + shine);
    px[1] = toByte(texel[1] * color.g * light + shine);
    px[2] = toByte(texel[2] * color.b * light + shine);
    px[3] = toByte(texel[3] * color.a * coverage);
}

#endif

}  // namespace

float BallRenderer::worldRadius() const {
    return radius * std::abs(transform().lossyScale().x);
}

bool BallRenderer::covers(Vector3 p) const {
    Vector3 d = p - transform().position();
    float r = worldRadius();
    return d.x * d.x + d.y * d.y <= r * r;
}

Rect BallRenderer::worldBounds() const {
    if (!picture || color.a <= 0) return {};
    Vector3 c = transform().position();
    float r = worldRadius();
    return {c.x - r, c.y - r, 2 * r, 2 * r};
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
    const float r = g.radiusPixels;
    // Each column's distance across, as each pixel would work it out.
    auto& across = painted_.value.columns;
    across.resize(static_cast<std::size_t>(g.size));
    for (int i = 0; i < g.size; ++i) across[static_cast<std::size_t>(i)] = (i + 0.5f - g.offsetX) / r;
    // Pixels farther than this from the centre (in radii) are surely uncovered; a little over
    // the exact reach, which the coverage below decides.
    const float reach = (r + 0.5f) / r * 1.001f + 1 / r;
    for (int j = 0; j < g.size; ++j) {
        float dy = -(j + 0.5f - g.offsetY) / r;
        float halfChord = std::sqrt(std::max(0.0f, reach * reach - dy * dy)) * r;
        int first = std::max(0, static_cast<int>(std::floor(g.offsetX - 0.5f - halfChord)));
        int last = std::min(g.size - 1, static_cast<int>(std::ceil(g.offsetX - 0.5f + halfChord)));
        for (int i = first; i <= last; ++i) {
            float dx = across[static_cast<std::size_t>(i)];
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
    // A new size goes through the texture, so that its upload takes the new size too: a copy at
    // the old size would keep old rims (smaller) or cut the disc to a square (larger).
    if (painted.canvas->width() != size) painted.canvas->setImage(Image(size, size));
    Image& out = painted.canvas->editImage();
    bool moved = !(key.geometry == painted.key.geometry);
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
        shadePixel(texels, taps[k], key.color, d.light, d.shine, d.coverage, bytes + d.offset);
    }
    painted.key = key;
}

}  // namespace pool::engine
