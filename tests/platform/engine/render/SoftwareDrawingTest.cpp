// The software renderer's quicker ways of drawing (opaque rows copied, prepared copies of scaled
// or tinted pictures, fills from a tile, triangles cut into bands) show what the plain way shows.

#include "platform/engine/render/Painter.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Window.h"
#include "platform/engine/render/detail/GeometryBands.h"

#include "PixelMatchers.h"

#include <gtest/gtest.h>

#include <vector>

namespace pool::engine {
namespace {

Color over(Color top, Color below) {
    auto mix = [&](float t, float b) { return t * top.a + b * (1 - top.a); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1};
}

class SoftwareDrawingTest : public ::testing::Test {
  protected:
    SoftwareDrawingTest() { painter().clear(kBackground); }
    Painter& painter() { return surface.painter(); }
    Color pixel(int x, int y) { return painter().readPixels().pixel(x, y); }
    void draw(const Texture& texture, Rect dest, Color tint = Color::white()) {
        TextureDraw how;
        how.dest = dest;
        how.tint = tint;
        painter().drawTexture(texture, how);
    }

    static constexpr Color kBackground = Color::blue();
    OffscreenSurface surface{{128, 96}};
};

/// Clear rows, then half-faded red ones, opaque green ones and clear ones again.
Image bandedPicture() {
    Image image(16, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) {
            Color c = y < 4    ? Color::clear()
                      : y < 8  ? Color::red().withAlpha(0.5f)
                      : y < 28 ? Color::green()
                               : Color::clear();
            image.setPixel(x, y, c);
        }
    return image;
}

TEST_F(SoftwareDrawingTest, OpaqueRowsCoverAndOtherRowsBlendOverWhatIsBehind) {
    ASSERT_TRUE(surface.ok());
    auto texture = Texture::fromImage(bandedPicture());
    draw(*texture, {10, 5, 16, 32});
    EXPECT_THAT(pixel(12, 6), ColorNear(kBackground));
    EXPECT_THAT(pixel(12, 11), ColorNear(over(Color::red().withAlpha(0.5f), kBackground)));
    EXPECT_THAT(pixel(12, 20), ColorNear(Color::green()));
    EXPECT_THAT(pixel(12, 35), ColorNear(kBackground));
    EXPECT_THAT(pixel(27, 20), ColorNear(kBackground));  // beside it

    // The rows that were opaque are clear now: what is behind shows through them.
    Image& image = texture->editImage();
    for (int y = 8; y < 28; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, Color::clear());
    painter().clear(kBackground);
    draw(*texture, {10, 5, 16, 32});
    EXPECT_THAT(pixel(12, 20), ColorNear(kBackground));
}

TEST_F(SoftwareDrawingTest, ScaledOrTintedPicturesFollowTheirTintSizeAndPixels) {
    auto texture = Texture::fromImage(Image(8, 8, Color::white()));
    struct Case {
        Rect dest;
        Color tint;
        Color inside;
    } cases[] = {
        {{10, 10, 20, 20}, Color::red(), Color::red()},
        {{10, 10, 20, 20}, Color::green(), Color::green()},
        {{10, 10, 40, 30}, Color::green(), Color::green()},
        {{10, 10, 40, 30}, Color::white().withAlpha(0.5f), over(Color::white().withAlpha(0.5f), kBackground)},
        {{10, 10, 8, 8}, Color::red(), Color::red()},  // its own size, tinted
    };
    // Drawn directly on the first frame, from a kept copy on the next ones.
    auto drawFrames = [&](const Case& c) {
        for (int frame = 0; frame < 3; ++frame) {
            painter().clear(kBackground);
            draw(*texture, c.dest, c.tint);
            Image image = painter().readPixels();
            painter().present();
            int right = static_cast<int>(c.dest.xMax()), bottom = static_cast<int>(c.dest.yMax());
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", width " << c.dest.width);
            EXPECT_THAT(image.pixel(right - 1, bottom - 1), ColorNear(c.inside));
            EXPECT_THAT(image.pixel(right + 1, bottom - 1), ColorNear(kBackground));
            EXPECT_THAT(image.pixel(right - 1, bottom + 1), ColorNear(kBackground));
        }
    };
    for (const Case& c : cases) drawFrames(c);

    // New pixels replace a copy made from the old ones.
    drawFrames(cases[0]);
    texture->setImage(Image(8, 8, Color::black()));
    painter().clear(kBackground);
    draw(*texture, cases[0].dest, cases[0].tint);
    EXPECT_THAT(pixel(20, 20), ColorNear(Color::black()));
}

TEST_F(SoftwareDrawingTest, ATurnedPictureHeldStillLooksTheSameFromItsKeptCopy) {
    Image picture(40, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, Color::fromBytes(x * 6, y * 25, 128, x < 4 ? 128 : 255));
    auto texture = Texture::fromImage(std::move(picture));
    struct Case {
        float angle;
        bool flipX;
        Color tint;
    } cases[] = {{25, false, Color::white()},
                 {-140, true, Color::white()},
                 {35, false, Color::red().withAlpha(0.5f)},
                 {0, true, Color::white()}};
    for (const Case& c : cases) {
        TextureDraw how;
        how.dest = {30.4f, 40.7f, 60, 12};
        how.angle = c.angle;
        how.flipX = c.flipX;
        how.tint = c.tint;
        // The first frame is drawn directly, the later ones from the copy made on the second.
        std::vector<std::uint8_t> frames[3];
        for (auto& f : frames) {
            painter().clear(kBackground);
            painter().drawTexture(*texture, how);
            f = painter().readPixels().bytes();
            painter().present();
        }
        EXPECT_TRUE(frames[1] == frames[0]) << c.angle;
        EXPECT_TRUE(frames[2] == frames[0]) << c.angle;
        EXPECT_FALSE(frames[0] == Image(128, 96, kBackground).bytes()) << c.angle;
    }
}

TEST_F(SoftwareDrawingTest, APlainPictureStretchedFarPastTheTargetCoversJustItsRectangle) {
    ASSERT_TRUE(surface.ok());
    // A dimming overlay sized for any screen, and one that covers the left part only.
    auto square = Texture::fromImage(Image(4, 4, Color::white()));
    const Color dim = Color::black().withAlpha(0.6f);
    for (int frame = 0; frame < 3; ++frame) {  // fading overlays are drawn afresh every frame
        painter().clear(kBackground);
        draw(*square, {-4000, -3000, 8000, 6000}, dim);
        EXPECT_THAT(pixel(0, 0), ColorNear(over(dim, kBackground)));
        EXPECT_THAT(pixel(127, 95), ColorNear(over(dim, kBackground)));
    }
    painter().clear(kBackground);
    draw(*square, {-4000, 10, 4040, 20}, Color::red());
    EXPECT_THAT(pixel(39, 15), ColorNear(Color::red()));
    EXPECT_THAT(pixel(41, 15), ColorNear(kBackground));
    EXPECT_THAT(pixel(20, 31), ColorNear(kBackground));
    // Wholly outside: nothing changes.
    painter().clear(kBackground);
    draw(*square, {-9000, -9000, 5120, 4096}, Color::red());
    EXPECT_THAT(pixel(0, 0), ColorNear(kBackground));
}

/// A picture large enough to give up its pixels: a gradient with translucent edges.
Image largePicture() {
    Image image(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            image.setPixel(x, y, Color::fromBytes(x, y * 2, 90, x < 8 || y < 6 ? 120 : 255));
    return image;
}

TEST_F(SoftwareDrawingTest, APictureThatGivesUpItsPixelsIsDrawnAsOneThatKeepsThem) {
    ASSERT_GE(largePicture().bytes().size(), Texture::kReleasedBytes);
    int reads = 0;
    auto kept = Texture::fromImage(largePicture());
    auto given = Texture::fromImage(largePicture());
    given->setSource([&reads] {
        ++reads;
        return largePicture();
    });
    // Scaled (held still, then from its copy), at its own size, tinted and turned, then on a
    // new target after a resize, when everything is uploaded again.
    struct Way {
        Rect dest;
        Color tint;
        float angle;
    } ways[] = {{{3.5f, 2.25f, 100, 75}, Color::white(), 0},
                {{0, 0, 160, 120}, Color::white(), 0},
                {{10, 10, 90, 60}, Color::red().withAlpha(0.5f), 0},
                {{20, 15, 80, 60}, Color::white(), 30}};
    // Each on a target of its own, so that each is held still from frame to frame.
    OffscreenSurface other{{128, 96}};
    auto frame = [&](OffscreenSurface& target, const Texture& texture, const Way& way) {
        target.painter().clear(kBackground);
        TextureDraw how;
        how.dest = way.dest;
        how.tint = way.tint;
        how.angle = way.angle;
        target.painter().drawTexture(texture, how);
        auto bytes = target.painter().readPixels().bytes();
        target.painter().present();
        return bytes;
    };
    for (Screen size : {Screen{128, 96}, Screen{200, 150}}) {
        surface.resize(size);
        other.resize(size);
        for (const Way& way : ways)
            for (int f = 0; f < 5; ++f) {
                SCOPED_TRACE(testing::Message() << size.width << " wide, " << way.dest.width << " drawn, frame " << f);
                const auto expected = frame(other, *kept, way);
                EXPECT_TRUE(frame(surface, *given, way) == expected);
            }
    }
    EXPECT_FALSE(given->holdsPixels());
    EXPECT_TRUE(kept->holdsPixels());
    // Read back when the target is new or a way of drawing needs the picture itself, never
    // while one way is held.
    EXPECT_LE(reads, 2 * 8);
    for (int f = 0; f < 3; ++f) frame(surface, *given, ways[0]);  // a way not drawn lately: read once
    const int held = reads;
    for (int f = 0; f < 10; ++f) frame(surface, *given, ways[0]);
    EXPECT_EQ(reads, held);
    // A reader gets the pixels back, the same as before.
    EXPECT_EQ(given->image().bytes(), largePicture().bytes());
    EXPECT_EQ(given->width(), 160);
}

TEST_F(SoftwareDrawingTest, WhileAPictureThatGaveUpItsPixelsChangesSizeItIsDrawnFromItsOldCopy) {
    int reads = 0;
    auto kept = Texture::fromImage(largePicture());
    auto given = Texture::fromImage(largePicture());
    given->setSource([&reads] {
        ++reads;
        return largePicture();
    });
    OffscreenSurface other{{128, 96}};
    auto frame = [&](OffscreenSurface& target, const Texture& texture, Rect dest) {
        target.painter().clear(kBackground);
        TextureDraw how;
        how.dest = dest;
        target.painter().drawTexture(texture, how);
        auto image = target.painter().readPixels();
        target.painter().present();
        return image;
    };
    for (int f = 0; f < 3; ++f) frame(surface, *given, {0, 0, 100, 75});
    const int settled = reads;
    // A window dragged larger: every frame a new size, none read again.
    for (float width : {104.0f, 108.0f, 112.0f, 116.0f}) {
        Rect dest{0, 0, width, width * 0.75f};
        Image drawn = frame(surface, *given, dest), exact = frame(other, *kept, dest);
        EXPECT_EQ(reads, settled);
        EXPECT_THAT(drawn.pixel(50, 40), ColorNear(exact.pixel(50, 40)));
        EXPECT_THAT(drawn.pixel(static_cast<int>(width) + 1, 10), ColorNear(kBackground)) << "nothing past it";
    }
    // The size holds: from the next frame on, exactly what the picture itself gives.
    for (int f = 0; f < 4; ++f) {
        Image drawn = frame(surface, *given, {0, 0, 116, 87}), exact = frame(other, *kept, {0, 0, 116, 87});
        if (f > 0) EXPECT_TRUE(drawn.bytes() == exact.bytes()) << "frame " << f;
    }
    EXPECT_EQ(reads, settled + 1);
}

TEST(TextureTest, APictureMadeForLaterIsReadOnlyWhenItsPixelsAreNeeded) {
    int reads = 0;
    auto texture = Texture::deferred(160, 120, [&reads] {
        ++reads;
        return largePicture();
    });
    EXPECT_EQ(texture->width(), 160);
    EXPECT_EQ(texture->height(), 120);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(texture->image().pixel(3, 50), largePicture().pixel(3, 50));
    texture->image();
    EXPECT_EQ(reads, 1);
    // Changed pixels are its own: it never goes back to the source for them.
    texture->editImage().setPixel(3, 50, Color::red());
    texture->setSource(nullptr);
    EXPECT_EQ(texture->image().pixel(3, 50), Color::red());
    EXPECT_EQ(reads, 1);
}

TEST_F(SoftwareDrawingTest, ATranslucentFillBlendsAndStaysInsideTheClip) {
    const Color veil = Color::white().withAlpha(0.5f);
    painter().setClip(Rect{0, 0, 100, 96});
    painter().fillRect({0, 0, 128, 96}, veil);
    painter().setClip(std::nullopt);
    Image frame = painter().readPixels();
    EXPECT_THAT(frame.pixel(10, 10), ColorNear(over(veil, kBackground)));
    EXPECT_THAT(frame.pixel(99, 95), ColorNear(over(veil, kBackground)));
    EXPECT_THAT(frame.pixel(100, 10), ColorNear(kBackground));
}

/// A strip of quads from `from` to `to`, `halfWidth` pixels either side, in one colour.
void strip(Painter& painter, Vector3 from, Vector3 to, float halfWidth, Color color) {
    Vector3 d = (to - from).normalized(), n{-d.y * halfWidth, d.x * halfWidth};
    std::vector<Vertex> v{{from.x + n.x, from.y + n.y, color},
                          {from.x - n.x, from.y - n.y, color},
                          {to.x + n.x, to.y + n.y, color},
                          {to.x - n.x, to.y - n.y, color}};
    std::vector<int> indices{0, 1, 2, 1, 3, 2};
    painter.drawGeometry(nullptr, v, indices);
}

TEST_F(SoftwareDrawingTest, ALongSlantedStripIsWholeBlendedOnceAndStaysInsideTheClip) {
    const Color ink = Color::white().withAlpha(0.5f), inked = over(ink, kBackground);
    const Vector3 from{2, 4}, to{126, 92};
    auto middleAt = [&](int x) {
        return static_cast<int>(from.y + (x - from.x) * (to.y - from.y) / (to.x - from.x));
    };
    strip(painter(), from, to, 2.5f, ink);
    Image frame = painter().readPixels();
    for (int x = 10; x < 118; x += 5) {
        EXPECT_THAT(frame.pixel(x, middleAt(x)), ColorNear(inked)) << x;
        EXPECT_THAT(frame.pixel(x, middleAt(x) + 8), ColorNear(kBackground)) << x;
        EXPECT_THAT(frame.pixel(x, middleAt(x) - 8), ColorNear(kBackground)) << x;
    }

    painter().clear(kBackground);
    painter().setClip(Rect{0, 0, 64, 96});
    strip(painter(), from, to, 2.5f, ink);
    painter().setClip(std::nullopt);
    frame = painter().readPixels();
    EXPECT_THAT(frame.pixel(40, middleAt(40)), ColorNear(inked));
    EXPECT_THAT(frame.pixel(100, middleAt(100)), ColorNear(kBackground));
}

/// Whether SDL's software renderer could fill the pixel: its centre inside the triangle of the
/// corners cut to whole pixels (edges included, which is wider than it fills).
bool mayFill(const std::vector<SDL_Vertex>& v, int px, int py) {
    auto corner = [&](int i) {
        return Vector3(static_cast<int>(v[i].position.x), static_cast<int>(v[i].position.y));
    };
    Vector3 a = corner(0), b = corner(1), c = corner(2), p{px + 0.5f, py + 0.5f};
    auto side = [](Vector3 p0, Vector3 p1, Vector3 q) {
        return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
    };
    float s0 = side(a, b, p), s1 = side(b, c, p), s2 = side(c, a, p);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// The triangles below reach no farther, but for the one partly off its top left.
constexpr SDL_Rect kScreen{0, 0, 1920, 1080};

SDL_Vertex at(float x, float y) {
    return {{x, y}, {255, 255, 255, 255}, {0, 0}};
}

TEST(GeometryBandsTest, EveryPixelATriangleCanFillLiesInExactlyOneBand) {
    const std::vector<std::vector<SDL_Vertex>> triangles{
        {at(3.7f, 10.2f), at(900.4f, 130.9f), at(901.1f, 135.5f)},  // a long slanted sliver
        {at(20, 5), at(156.5f, 700), at(153, 702.25f)},             // a steep one
        {at(-40, -3), at(500, 90), at(480, 97)},                    // partly off the screen
        {at(0, 0), at(300, 0), at(0, 300)},                         // a large plain one
    };
    for (const auto& triangle : triangles) {
        SCOPED_TRACE(triangle[1].position.x);
        std::vector<int> indices{0, 1, 2};
        auto bands = detail::geometryBands(triangle, indices, kScreen);
        ASSERT_FALSE(bands.empty());
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 920; ++x) {
                if (!mayFill(triangle, x, y)) continue;
                int holding = 0;
                for (const SDL_Rect& b : bands)
                    holding += x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
                ASSERT_EQ(holding, 1) << "pixel " << x << ", " << y;
            }
    }
}

TEST(GeometryBandsTest, SmallTrianglesAndBadIndicesAreNotCut) {
    std::vector<SDL_Vertex> small{at(0, 0), at(40, 3), at(38, 9)};
    EXPECT_TRUE(detail::geometryBands(small, std::vector<int>{0, 1, 2}, kScreen).empty());
    std::vector<SDL_Vertex> large{at(0, 0), at(900, 100), at(900, 104)};
    EXPECT_TRUE(detail::geometryBands(large, std::vector<int>{0, 1, 3}, kScreen).empty());
    EXPECT_TRUE(detail::geometryBands(large, std::vector<int>{0, 1}, kScreen).empty());
    EXPECT_TRUE(detail::geometryBands(large, std::vector<int>{0, -1, 2}, kScreen).empty());
    std::vector<SDL_Vertex> far{at(0, 0), at(9e9f, 100), at(9e9f, 104)};
    EXPECT_TRUE(detail::geometryBands(far, std::vector<int>{0, 1, 2}, kScreen).empty());
}

}  // namespace
}  // namespace pool::engine
