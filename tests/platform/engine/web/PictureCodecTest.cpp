/*
 * Checks that a picture survives being written as PNG and read back, that bad input is refused
 * with a fitting reason, and that a failed save is reported. One small picture made in memory
 * feeds all the tests, and the bad inputs are mostly made by damaging its encoded bytes.
 */
#include "platform/engine/web/PictureCodec.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pool::engine {
namespace {

// Unequal sides reveal a swap of width and height, and the half-transparent colour reveals any
// loss in alpha or in the colour under it.
Image checkerboard() {
    Image image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(
                x, y, (x + y) % 2 ? Color::fromBytes(200, 10, 30, 128) : Color::fromBytes(0, 255, 7, 255));
    return image;
}

TEST(PictureCodecTest, PngRoundTripKeepsEveryPixel) {
    Image original = checkerboard();
    std::vector<std::uint8_t> png = encodePng(original);
    ASSERT_FALSE(png.empty());
    std::string error;
    auto decoded = decodePng(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width(), 5);
    EXPECT_EQ(decoded->height(), 3);
    EXPECT_EQ(decoded->bytes(), original.bytes());
}

TEST(PictureCodecTest, WhatIsNotAGoodPngIsRefusedWithAReason) {
    std::vector<std::uint8_t> png = encodePng(checkerboard());
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<std::uint8_t> hugeHeader = png;
    // A PNG keeps its width in four bytes from offset 16, highest first: 0x000186a0 is 100000. The
    // header's checksum is left as it was, and the size must still be the reason given.
    hugeHeader[16] = 0x00, hugeHeader[17] = 0x01, hugeHeader[18] = 0x86,
    hugeHeader[19] = 0xa0;  // 100000 wide
    std::vector<std::uint8_t> corrupted = png;
    // Leaves the signature and header at the front and the 12-byte end chunk intact, so the damage
    // lies in between.
    for (std::size_t i = 40; i < corrupted.size() - 12; ++i) corrupted[i] ^= 0x5a;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const std::string html = "<html>not a picture</html>";
    const Case cases[] = {
        {"empty", {}, "not a PNG"},          {"html", {html.begin(), html.end()}, "not a PNG"},
        {"truncated", truncated, "damaged"}, {"corrupted", corrupted, "damaged"},
        {"huge", hugeHeader, "too large"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps an earlier reason from passing for this one.
        std::string error;
        EXPECT_FALSE(decodePng(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A full disk shows only when the buffered bytes reach the file, at its close.
TEST(PictureCodecTest, SavingOnAFullDiskFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(savePng(checkerboard(), "/dev/full"));
}

}  // namespace
}  // namespace pool::engine
