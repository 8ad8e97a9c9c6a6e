/*
 * Paints a small portrait from a hash of the user id, without stored state or randomness, so equal
 * ids and sizes give equal pictures. The hash picks one colour from each of three palettes, then
 * each pixel is tested against a few ellipses. Changing a palette's size or order changes the
 * pictures of existing users.
 */
#include "services/social/AvatarPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pool::services::social {

namespace {

// FNV-1a: a stable spread of the id's bytes.
std::uint32_t hashOf(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

constexpr std::array<std::uint32_t, 8> kGrounds{0x4a90d9, 0x50b36b, 0xe07b39, 0x9b59b6,
                                                0xd94a6a, 0x2bb3a8, 0xc9a227, 0x5d6d7e};
constexpr std::array<std::uint32_t, 5> kSkins{0xf1d3b3, 0xe0b48c, 0xc68e5e, 0x9a6441, 0x6b4429};
constexpr std::array<std::uint32_t, 6> kShirts{0x263238, 0xfafafa, 0x1e3a8a, 0x7f1d1d, 0x14532d, 0x4c1d95};

bool insideEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace

RgbPicture paintAvatar(std::string_view userId, int width, int height) {
    // Besides limiting memory, the lower bound keeps the divisions by width and height below away
    // from zero.
    width = std::clamp(width, 16, 512);
    height = std::clamp(height, 16, 512);
    std::uint32_t h = hashOf(userId);
    std::uint32_t ground = kGrounds[h % kGrounds.size()];
    std::uint32_t skin = kSkins[(h >> 8) % kSkins.size()];
    std::uint32_t shirt = kShirts[(h >> 16) % kShirts.size()];
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unit coordinates, so the portrait scales with the picture.
            double u = (x + 0.5) / width, v = (y + 0.5) / height;
            std::uint32_t colour = ground;
            // Later shapes cover earlier ones, so the order shirt, head, eyes matters. The shirt's
            // centre lies below the picture at 1.05; only its top, from 1.05 - 0.33 = 0.72
            // downwards, shows as shoulders.
            if (insideEllipse(u, v, 0.5, 1.05, 0.42, 0.33)) colour = shirt;
            if (insideEllipse(u, v, 0.5, 0.42, 0.2, 0.23)) colour = skin;
            bool eye = insideEllipse(u, v, 0.42, 0.4, 0.025, 0.03) || insideEllipse(u, v, 0.58, 0.4, 0.025, 0.03);
            if (eye) colour = 0x202020;
            picture.set(x, y, colour);
        }
    }
    return picture;
}

}  // namespace pool::services::social
