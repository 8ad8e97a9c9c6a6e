// pool-assets-dump DIR: writes every procedural picture as PNG and every sound as WAV into DIR,
// so that a person can look at and listen to what the game generates.

#include "game/assets/AvatarPictures.h"
#include "game/assets/BallPictures.h"
#include "game/assets/CuePictures.h"
#include "game/assets/GameSounds.h"
#include "game/assets/TablePictures.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/web/PictureCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

namespace {

using namespace pool;

// The line is printed only after the file was saved, so the console output lists just the pictures
// that were written.
bool save(const engine::Image& image, const std::filesystem::path& file) {
    if (!engine::savePng(image, file)) return false;
    std::printf("%s %dx%d\n", file.string().c_str(), image.width(), image.height());
    return true;
}

// The texture seen on a lit sphere, as the table shows a ball: a check of the wrapping.
void drawSphere(engine::Image& sheet, const engine::Image& texture, int left, int top, int size, float turn) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to -1..1, with y turned to point up as the sphere maths
            // expects.
            float nx = (x + 0.5f) / size * 2 - 1, ny = 1 - (y + 0.5f) / size * 2;
            float r2 = nx * nx + ny * ny;
            // Corners of the square lie off the sphere and keep the sheet's background; the test
            // also keeps the square root below from a negative argument.
            if (r2 > 1) continue;
            float nz = std::sqrt(1 - r2);
            // Longitude 0 faces the viewer, and adding turn spins the ball about its vertical
            // axis.
            float longitude = std::atan2(nx, nz) + turn, latitude = std::asin(ny);
            // The middle of the texture faces the viewer: longitude 0 gives u = 0.5.
            float u = longitude / (2 * std::numbers::pi_v<float>)+0.5f;
            // Wraps round the seam at the back: a longitude of 4 gives u = 1.137, which becomes
            // 0.137.
            u -= std::floor(u);
            // The top row of the texture is the north pole. At the south pole v reaches 1, one row
            // too far, hence the limits on the pixel indices below.
            float v = 0.5f - latitude / std::numbers::pi_v<float>;
            engine::Color c =
                texture.pixel(std::min(static_cast<int>(u * texture.width()), texture.width() - 1),
                              std::min(static_cast<int>(v * texture.height()), texture.height() - 1));
            // Light comes from the upper left in front. Its direction has a length of about 1, so
            // brightness runs from 0.35 in shadow to about 1.
            float light = 0.35f + 0.65f * std::max(0.0f, -0.4f * nx + 0.5f * ny + 0.77f * nz);
            sheet.setPixel(left + x, top + y, {c.r * light, c.g * light, c.b * light, 1});
        }
}

bool dumpBallPreview(const std::filesystem::path& dir) {
    constexpr int kSize = 96;
    // Eight columns by four rows: the upper two rows show balls 0 to 15 unturned, the lower two
    // the same balls turned by 0.9 radians. Ball 11 is in column 3 of rows 1 and 3, counted from
    // 0.
    engine::Image sheet(8 * kSize, 4 * kSize, engine::Color{0.1f, 0.35f, 0.2f, 1});
    for (int n = 0; n <= 15; ++n) {
        engine::Image texture = game::assets::ballPicture(n);
        drawSphere(sheet, texture, (n % 8) * kSize, (n / 8) * kSize, kSize - 4, 0);
        drawSphere(sheet, texture, (n % 8) * kSize, (n / 8 + 2) * kSize, kSize - 4, 0.9f);
    }
    return save(sheet, dir / "balls-on-spheres.png");
}

bool dumpBalls(const std::filesystem::path& dir) {
    // The &= does not short-circuit, so one failed file does not keep the others from being
    // written; it only makes the result false. The preview sheet is made only when all the single
    // pictures were saved.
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

// Every cue one under the other on one sheet, and each on its own.
bool dumpCues(const std::filesystem::path& dir) {
    using namespace game::assets;
    // Every cue has 10 pixels above it and on both sides, and the last 10 close the sheet at the
    // bottom.
    engine::Image sheet(kCuePictureWidth + 20, cueCount() * (kCuePictureHeight + 10) + 10,
                        engine::Color{0.1f, 0.35f, 0.2f, 1});
    bool ok = true;
    for (int i = 0; i < cueCount(); ++i) {
        engine::Image cue = cuePicture(i);
        ok &= save(cue, dir / ("cue" + std::to_string(i) + ".png"));
        // Blended rather than copied, so the sheet's green shows through where a cue is
        // transparent.
        for (int y = 0; y < cue.height(); ++y)
            for (int x = 0; x < cue.width(); ++x)
                sheet.blendPixel(10 + x, 10 + i * (kCuePictureHeight + 10) + y, cue.pixel(x, y));
    }
    return ok && save(sheet, dir / "cues.png");
}

// Every portrait on one sheet, and each on its own.
bool dumpAvatars(const std::filesystem::path& dir) {
    using namespace game::assets;
    constexpr int kColumns = 8;
    // Rounds up, with one extra cell for the picture of no avatar: 15 avatars need (15 + 1 + 7) /
    // 8 = 2 rows, 16 need 3.
    int rows = (avatarCount() + 1 + kColumns - 1) / kColumns;
    engine::Image sheet(kColumns * (kAvatarPictureSize + 8) + 8, rows * (kAvatarPictureSize + 8) + 8,
                        engine::Color::white());
    bool ok = save(noAvatarPicture(), dir / "avatar-none.png");
    // The loop runs one past the last avatar; that final step puts the no-avatar picture on the
    // sheet, whose own file is already saved above.
    for (int i = 0; i <= avatarCount(); ++i) {
        engine::Image avatar = i < avatarCount() ? avatarPicture(i) : noAvatarPicture();
        if (i < avatarCount()) ok &= save(avatar, dir / ("avatar" + std::to_string(i) + ".png"));
        int left = 8 + (i % kColumns) * (kAvatarPictureSize + 8),
            top = 8 + (i / kColumns) * (kAvatarPictureSize + 8);
        for (int y = 0; y < avatar.height(); ++y)
            for (int x = 0; x < avatar.width(); ++x) sheet.setPixel(left + x, top + y, avatar.pixel(x, y));
    }
    return ok && save(sheet, dir / "avatars.png");
}

// A 16-bit mono WAV file of the clip.
bool saveWav(const engine::AudioClip& clip, const std::filesystem::path& file) {
    // Both helpers write the bytes as they lie in memory, and WAV wants little-endian, so the
    // header depends on the machine's byte order just as the samples do.
    auto put32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(file, std::ios::binary);
    auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
    auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    auto channels = static_cast<std::uint16_t>(clip.channels());
    // 36 is the rest of the header after the size field: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's head. The format chunk has 16 bytes, and format 1 is plain PCM.
    out.write("RIFF", 4), put32(out, 36 + dataBytes), out.write("WAVEfmt ", 8), put32(out, 16), put16(out, 1);
    // Bytes per second, then bytes per frame: mono at 44100 Hz gives 88200 and 2.
    put16(out, channels), put32(out, rate), put32(out, rate * channels * 2),
        put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16), out.write("data", 4), put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(clip.samples().data()),
              dataBytes);  // little-endian on our machines
    // A stream that could not be opened stays failed through all the writes, so this one test
    // covers that case too.
    if (!out) return false;
    std::printf("%s %.3f s\n", file.string().c_str(), clip.length());
    return true;
}

bool dumpSounds(const std::filesystem::path& dir) {
    bool ok = true;
    for (game::assets::GameSound sound : game::assets::allGameSounds()) {
        // A sound without a clip counts as a failure, and the && below keeps it from being
        // dereferenced.
        auto clip = game::assets::gameSoundClip(sound);
        ok &= clip && saveWav(*clip, dir / (std::string(game::assets::gameSoundName(sound)) + ".wav"));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 when the directory or any file could not be written, 0 when
    // everything was.
    if (argc != 2) {
        std::fprintf(stderr, "usage: pool-assets-dump DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code error;
    // The overload with an error code reports failure without throwing; a directory that already
    // exists is no error.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "pool-assets-dump: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    // Each group runs even when an earlier one failed, so a single run writes as much as it can.
    bool ok = dumpBalls(dir);
    ok &= dumpTables(dir);
    ok &= dumpCues(dir);
    ok &= dumpAvatars(dir);
    ok &= dumpSounds(dir);
    return ok ? 0 : 1;
}
