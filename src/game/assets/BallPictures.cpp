#include "BallPictures.h"

#include "DigitFont.h"
#include "Raster.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace pool::game::assets {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Color kIvory{0.97f, 0.96f, 0.92f, 1};
constexpr Color kInk{0.06f, 0.06f, 0.07f, 1};
constexpr Color kCueDot{0.85f, 0.1f, 0.1f, 1};
constexpr float kStripeHalfHeight = 0.5f;    // |sin(latitude)| inside the band
constexpr float kNumberCircleRadius = 0.4f;  // radians on the sphere
constexpr float kDigitHeight = 0.38f;        // tangent-plane units, about half the circle
constexpr float kDigitStroke = 0.07f;        // tangent-plane units
constexpr float kCueDotRadius = 0.07f;
constexpr int kSamples = 3;  // per pixel side, for smooth edges

constexpr std::array<Color, 8> kGroupColors = {{
    {0.98f, 0.76f, 0.05f, 1},  // 1, 9 yellow
    {0.06f, 0.22f, 0.72f, 1},  // 2, 10 blue
    {0.84f, 0.1f, 0.09f, 1},   // 3, 11 red
    {0.38f, 0.12f, 0.56f, 1},  // 4, 12 purple
    {0.97f, 0.45f, 0.06f, 1},  // 5, 13 orange
    {0.02f, 0.48f, 0.24f, 1},  // 6, 14 green
    {0.48f, 0.1f, 0.08f, 1},   // 7, 15 maroon
    {0.05f, 0.05f, 0.06f, 1},  // 8 black
}};

struct Direction {
    float x, y, z;  // y to the north pole, z out of the picture's middle column
};

Direction directionOf(float u, float v) {
    float longitude = (u - 0.5f) * 2 * kPi;
    float latitude = (0.5f - v) * kPi;
    return {std::cos(latitude) * std::sin(longitude), std::sin(latitude),
            std::cos(latitude) * std::cos(longitude)};
}

// The colour a ball shows in one direction; `facing` is +1 for the front spot, -1 for the back.
Color surfaceColor(int number, Direction d) {
    float facing = d.z >= 0 ? 1.0f : -1.0f;
    float towardSpot = std::abs(d.z);  // cosine of the angle to the nearer spot
    if (number == 0) return towardSpot > std::cos(kCueDotRadius) ? kCueDot : kIvory;
    Color body = ballColor(number);
    Color base = isStripedBall(number) && std::abs(d.y) > kStripeHalfHeight ? kIvory : body;
    if (towardSpot < std::cos(kNumberCircleRadius)) return base;
    // Inside the number circle: the digits, drawn in the tangent plane at the spot.
    float u = facing * d.x / towardSpot, v = d.y / towardSpot;
    std::string digits = std::to_string(number);
    float distance = distanceToDigits(digits, u / kDigitHeight, v / kDigitHeight) * kDigitHeight;
    return distance < kDigitStroke / 2 ? kInk : kIvory;
}

Color averageColor(const std::array<Color, kSamples * kSamples>& samples) {
    Color sum{0, 0, 0, 0};
    for (Color c : samples) sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
    float n = static_cast<float>(samples.size());
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

}  // namespace

Color ballColor(int number) {
    if (number <= 0 || number > 15) return kIvory;
    if (number == 8) return kGroupColors[7];
    return kGroupColors[static_cast<std::size_t>((number - 1) % 8)];
}

bool isStripedBall(int number) {
    return number >= 9 && number <= 15;
}

Image ballPicture(int number, int width, int height) {
    if (number < 0 || number > 15 || width <= 0 || height <= 0) return {};
    Image image(width, height);
    std::array<Color, kSamples * kSamples> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    float u = (static_cast<float>(x) + (sx + 0.5f) / kSamples) / static_cast<float>(width);
                    float v = (static_cast<float>(y) + (sy + 0.5f) / kSamples) / static_cast<float>(height);
                    samples[static_cast<std::size_t>(sy * kSamples + sx)] =
                        surfaceColor(number, directionOf(u, v));
                }
            image.setPixel(x, y, averageColor(samples));
        }
    }
    return image;
}

Image ballShadowPicture(int size) {
    Image image(size, size);
    float centre = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre) /
                centre;
            float alpha = 0.55f * (1 - smoothstep(0.35f, 1.0f, d));
            image.setPixel(x, y, Color{0, 0, 0, alpha});
        }
    return image;
}

}  // namespace pool::game::assets
