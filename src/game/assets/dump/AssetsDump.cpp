// pool-assets-dump DIR: writes every procedural picture as PNG and every sound as WAV into DIR,
// so that a person can look at and listen to what the game generates.

#include "game/assets/BallPictures.h"
#include "game/assets/TablePictures.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/web/PictureCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

namespace {

using namespace pool;

bool save(const engine::Image& image, const std::filesystem::path& file) {
    if (!engine::savePng(image, file)) return false;
    std::printf("%s %dx%d\n", file.string().c_str(), image.width(), image.height());
    return true;
}

// The texture seen on a lit sphere, as the table shows a ball: a check of the wrapping.
void drawSphere(engine::Image& sheet, const engine::Image& texture, int left, int top, int size, float turn) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float nx = (x + 0.5f) / size * 2 - 1, ny = 1 - (y + 0.5f) / size * 2;
            float r2 = nx * nx + ny * ny;
            if (r2 > 1) continue;
            float nz = std::sqrt(1 - r2);
            float longitude = std::atan2(nx, nz) + turn, latitude = std::asin(ny);
            float u = longitude / (2 * std::numbers::pi_v<float>)+0.5f;
            u -= std::floor(u);
            float v = 0.5f - latitude / std::numbers::pi_v<float>;
            engine::Color c =
                texture.pixel(std::min(static_cast<int>(u * texture.width()), texture.width() - 1),
                              std::min(static_cast<int>(v * texture.height()), texture.height() - 1));
            float light = 0.35f + 0.65f * std::max(0.0f, -0.4f * nx + 0.5f * ny + 0.77f * nz);
            sheet.setPixel(left + x, top + y, {c.r * light, c.g * light, c.b * light, 1});
        }
}

bool dumpBallPreview(const std::filesystem::path& dir) {
    constexpr int kSize = 96;
    engine::Image sheet(8 * kSize, 4 * kSize, engine::Color{0.1f, 0.35f, 0.2f, 1});
    for (int n = 0; n <= 15; ++n) {
        engine::Image texture = game::assets::ballPicture(n);
        drawSphere(sheet, texture, (n % 8) * kSize, (n / 8) * kSize, kSize - 4, 0);
        drawSphere(sheet, texture, (n % 8) * kSize, (n / 8 + 2) * kSize, kSize - 4, 0.9f);
    }
    return save(sheet, dir / "balls-on-spheres.png");
}

bool dumpBalls(const std::filesystem::path& dir) {
    bool ok = true;
    for (int n = 0; n <= 15; ++n)
        ok &= save(game::assets::ballPicture(n), dir / ("ball" + std::to_string(n) + ".png"));
    ok &= save(game::assets::ballShadowPicture(), dir / "ball-shadow.png");
    return ok && dumpBallPreview(dir);
}

bool dumpTables(const std::filesystem::path& dir) {
    bool ok = true;
    for (int t = 0; t < game::assets::tableCount(); ++t)
        ok &= save(game::assets::tablePicture(t), dir / ("table" + std::to_string(t) + ".png"));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pool-assets-dump DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "pool-assets-dump: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    bool ok = dumpBalls(dir);
    ok &= dumpTables(dir);
    return ok ? 0 : 1;
}
