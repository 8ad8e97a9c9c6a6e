// PNG pictures written and read back, and bytes that are no picture.

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Png.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/ScreenshotSystem.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pool::engine {
namespace {

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngTest, WritesAndReadsBackEveryPixelWithItsAlpha) {
    Image image(5, 3);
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
    const std::vector<std::uint8_t> cases[] = {
        {}, {1, 2, 3}, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}};
    for (const auto& bytes : cases) {
        EXPECT_FALSE(decodePng(bytes));
        EXPECT_EQ(Texture::fromPng(bytes), nullptr);
    }
}

TEST(PngTest, AnUnwritablePathOrEmptyPictureFailsCleanly) {
    EXPECT_FALSE(savePng(Image(2, 2), "/nonexistent-folder/x.png"));
    EXPECT_FALSE(savePng(Image(), (std::filesystem::path(::testing::TempDir()) / "empty.png").string()));
}

TEST(ScreenshotTest, WritesTheFrameItNamesOffscreen) {
    Engine engine;
    engine.addSystem<RenderSystem>(engine, RenderSettings{RenderSettings::Target::Offscreen, {32, 16}});
    auto path = (std::filesystem::path(::testing::TempDir()) / "screenshot_frame.png").string();
    auto& shot = engine.addSystem<ScreenshotSystem>(path, 2);
    auto& camera = engine.scenes().activeScene().createObject("cam").addComponent<Camera>();
    camera.backgroundColor = Color::red();
    engine.runFrame();
    engine.runFrame();
    camera.backgroundColor = Color::blue();  // frame 2 is the one written
    engine.runFrame();
    engine.runFrame();
    ASSERT_EQ(shot.result(), std::optional<bool>(true));
    auto image = decodePng(readAll(path));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 32);
    EXPECT_EQ(image->pixel(5, 5), Color::blue());
}

TEST(ScreenshotTest, HeadlessHasNothingToWrite) {
    Engine engine;
    engine.addSystem<RenderSystem>(engine, RenderSettings{});
    auto& shot = engine.addSystem<ScreenshotSystem>(
        (std::filesystem::path(::testing::TempDir()) / "none.png").string(), 0);
    engine.runFrame();
    EXPECT_EQ(shot.result(), std::optional<bool>(false));
}

}  // namespace
}  // namespace pool::engine
