// PNG pictures written and read back, and bytes that are no picture.

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Png.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/ScreenshotSystem.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pool::engine {
namespace {

// Writes pictures to files in the temporary folder and decodes them again, both directly and by
// way of the screenshot system. The reader returns no bytes for a file that cannot be opened;
// those decode to nothing, so a missing file stops a test at its assertion. The screenshot tests
// add the renderer before the screenshot system, run frames by hand and tell them apart by the
// camera's background colour.
std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngTest, WritesAndReadsBackEveryPixelWithItsAlpha) {
    Image image(5, 3);
    // Every value fits a byte: the last pixel, (4, 2), is 200, 200, 7 with alpha 95. Unequal sides
    // would reveal a swapped width and height.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.setPixel(x, y, Color::fromBytes(x * 50, y * 100, 7, 255 - x * 40));
    auto path = std::filesystem::path(::testing::TempDir()) / "png_round_trip.png";
    ASSERT_TRUE(savePng(image, path.string()));
    auto back = decodePng(readAll(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->bytes(), image.bytes());
    auto texture = Texture::fromPng(readAll(path));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->image().pixel(4, 2), image.pixel(4, 2));
}

TEST(PngTest, BytesThatAreNoPngGiveNothing) {
    // No bytes at all, too few, and a start like a PNG's that breaks off before any picture.
    const std::vector<std::uint8_t> cases[] = {
        {}, {1, 2, 3}, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}};
    for (const auto& bytes : cases) {
        EXPECT_FALSE(decodePng(bytes));
        EXPECT_EQ(Texture::fromPng(bytes), nullptr);
    }
}

TEST(PngTest, AnUnwritablePathOrEmptyPictureFailsCleanly) {
    EXPECT_FALSE(savePng(Image(2, 2), "/nonexistent-folder/x.png"));
    // The folder is writable here, so the failure comes from the empty picture.
    EXPECT_FALSE(savePng(Image(), (std::filesystem::path(::testing::TempDir()) / "empty.png").string()));
}

TEST(ScreenshotTest, WritesTheFrameItNamesOffscreen) {
    Engine engine;
    engine.addSystem<RenderSystem>(engine, RenderSettings{RenderSettings::Target::Offscreen, {32, 16}});
    auto path = (std::filesystem::path(::testing::TempDir()) / "screenshot_frame.png").string();
    // Frames count from 0, so 2 means the third call of runFrame; an earlier frame would be red.
    auto& shot = engine.addSystem<ScreenshotSystem>(path, 2);
    auto& camera = engine.scenes().activeScene().createObject("cam").addComponent<Camera>();
    camera.backgroundColor = Color::red();
    engine.runFrame();
    engine.runFrame();
    camera.backgroundColor = Color::blue();  // frame 2 is the one written
    engine.runFrame();
    engine.runFrame();
    // The result is optional, so having no answer yet fails here just as a failed write does.
    ASSERT_EQ(shot.result(), std::optional<bool>(true));
    auto image = decodePng(readAll(path));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 32);
    EXPECT_EQ(image->pixel(5, 5), Color::blue());
}

TEST(ScreenshotTest, ASeriesWritesEveryNthFrameUnderItsNumber) {
    Engine engine;
    engine.addSystem<RenderSystem>(engine, RenderSettings{RenderSettings::Target::Offscreen, {32, 16}});
    const auto folder = std::filesystem::path(::testing::TempDir()) / "screenshot_series";
    // Files left by an earlier run would be listed below and break the exact comparison of names.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Starting at frame 0 with a step of 3, the eight frames 0..7 give files for 0, 3 and 6.
    auto& shot = engine.addSystem<ScreenshotSystem>((folder / "run.png").string(), 0, 3);
    auto& camera = engine.scenes().activeScene().createObject("cam").addComponent<Camera>();
    for (int frame = 0; frame < 8; ++frame) {
        camera.backgroundColor = frame == 6 ? Color::blue() : Color::red();
        engine.runFrame();
    }
    ASSERT_EQ(shot.result(), std::optional<bool>(true));
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) written.push_back(entry.path().filename().string());
    // Directory order is unspecified; the zero-padded numbers make name order the same as frame
    // order.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"run-000000.png", "run-000003.png", "run-000006.png"}));
    auto sixth = decodePng(readAll((folder / "run-000006.png").string()));
    ASSERT_TRUE(sixth);
    EXPECT_EQ(sixth->pixel(5, 5), Color::blue()) << "each file holds its own frame";
}

TEST(ScreenshotTest, HeadlessHasNothingToWrite) {
    Engine engine;
    engine.addSystem<RenderSystem>(engine, RenderSettings{});
    auto& shot = engine.addSystem<ScreenshotSystem>(
        (std::filesystem::path(::testing::TempDir()) / "none.png").string(), 0);
    engine.runFrame();
    // A definite false, not an unset result: the frame asked for has passed and no picture came of
    // it.
    EXPECT_EQ(shot.result(), std::optional<bool>(false));
}

}  // namespace
}  // namespace pool::engine
