/*
 * Paints the balls, tables, cues and avatars and judges them by sampled pixels, with no reference
 * images to compare against. Three colour tests, for white, for dark and for nearness to a given
 * colour, turn a sample into a yes or no, and ballAt() finds the sample on a ball by longitude and
 * latitude. Pictures of one kind are gathered in a list and compared in pairs, so that no two look
 * the same. The digit test works on distances to the strokes instead of on a picture.
 */
#include "game/assets/AvatarPictures.h"
#include "game/assets/BallPictures.h"
#include "game/assets/CuePictures.h"
#include "game/assets/DigitFont.h"
#include "game/assets/TablePictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pool::game::assets {
namespace {

using engine::Color;
using engine::Image;

bool isWhite(Color c) {
    // The limits leave room for an off-white; blue may be slightly lower than red and green.
    return c.r > 0.88f && c.g > 0.88f && c.b > 0.85f;
}
bool isDark(Color c) {
    return c.r < 0.12f && c.g < 0.12f && c.b < 0.12f;
}
// Each channel must be within the tolerance by itself, and alpha is not compared. The default of
// 0.03 is about 7 steps of 255.
bool near(Color a, Color b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

void expectAllDifferent(const std::vector<Image>& pictures, const char* what) {
    // Starting j after i compares each pair once and no picture with itself: 16 balls make 120
    // pairs.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i].bytes(), pictures[j].bytes())
                << what << " " << i << " and " << j << " look the same";
}

// Pixel of a ball picture at a longitude (any, wrapped) and latitude in degrees.
Color ballAt(const Image& ball, float longitude, float latitude) {
    // fmod keeps the sign of its argument, so 360 is added and the remainder taken again. 189
    // becomes -171, and -190 becomes 170.
    longitude = std::fmod(std::fmod(longitude + 180, 360) + 360, 360) - 180;
    // Longitude 0 falls in the middle column and latitude 90 in the top row.
    int x = static_cast<int>((longitude / 360.0f + 0.5f) * static_cast<float>(ball.width()));
    int y = static_cast<int>((0.5f - latitude / 180.0f) * static_cast<float>(ball.height()));
    // Latitude -90 works out to a row equal to the height, one past the last, and is pulled back.
    return ball.pixel(std::min(x, ball.width() - 1), std::min(y, ball.height() - 1));
}

class BallPicturesTest : public ::testing::Test {
protected:
    // Painted once for the whole suite and shared by its tests, which must not change them. The
    // index in the list is the number of the ball.
    static void SetUpTestSuite() {
        for (int n = 0; n <= 15; ++n) balls.push_back(ballPicture(n));
    }
    static std::vector<Image> balls;
};
std::vector<Image> BallPicturesTest::balls;

TEST_F(BallPicturesTest, EveryBallHasItsOwnEquirectangularPicture) {
    for (const Image& ball : balls) {
        EXPECT_EQ(ball.width(), kBallPictureWidth);
        EXPECT_EQ(ball.height(), kBallPictureHeight);
        EXPECT_EQ(ball.width(), 2 * ball.height()) << "longitude spans twice the latitude";
    }
    expectAllDifferent(balls, "balls");
    EXPECT_TRUE(ballPicture(16).empty());
    EXPECT_TRUE(ballPicture(-1).empty());
}

TEST_F(BallPicturesTest, TheEightIsBlack) {
    const Image& eight = balls[8];
    int dark = 0;
    // A bool adds as 0 or 1, so this counts the dark pixels.
    for (int y = 0; y < eight.height(); ++y)
        for (int x = 0; x < eight.width(); ++x) dark += isDark(eight.pixel(x, y));
    // More than 80 percent; multiplying before dividing keeps the integer arithmetic from dropping
    // the fraction.
    EXPECT_GT(dark, eight.width() * eight.height() * 8 / 10);
    EXPECT_TRUE(isDark(ballAt(eight, 90, 0)));
    EXPECT_TRUE(isDark(ballAt(eight, 0, 80)));
}

TEST_F(BallPicturesTest, StripesHaveWhiteCapsAndSolidsAreColouredAllOver) {
    for (int n = 1; n <= 15; ++n) {
        // The 8 is checked by its own test above.
        if (n == 8) continue;
        SCOPED_TRACE(n);
        const Image& ball = balls[static_cast<std::size_t>(n)];
        // Longitudes 90 and -90 lie midway between the number circles at 0 and 180, so no white or
        // ink gets into the sample.
        EXPECT_TRUE(near(ballAt(ball, 90, 0), ballColor(n))) << "the side of the ball shows its colour";
        EXPECT_TRUE(near(ballAt(ball, -90, 10), ballColor(n)));
        bool capsWhite = isWhite(ballAt(ball, 90, 60)) && isWhite(ballAt(ball, -45, -70));
        // Solids are held to the same line: for them the caps must not be white.
        EXPECT_EQ(capsWhite, isStripedBall(n));
        EXPECT_EQ(isStripedBall(n), n >= 9);
    }
    EXPECT_TRUE(near(ballColor(1), ballColor(9)) && near(ballColor(7), ballColor(15)))
        << "stripes take their solid's colour";
}

TEST_F(BallPicturesTest, NumbersSitInWhiteCirclesOnBothSides) {
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const Image& ball = balls[static_cast<std::size_t>(n)];
        // The two circles are centred on opposite sides. Their edge must lie between latitudes
        // 19.5 and 26.
        for (float spot : {0.0f, 180.0f}) {
            EXPECT_TRUE(isWhite(ballAt(ball, spot, 19.5f))) << "inside the circle, above the digits";
            EXPECT_FALSE(isWhite(ballAt(ball, spot, 26))) << "outside the circle";
            int ink = 0;  // the digits themselves, near the spot
            // 19 by 19 samples one degree apart, 361 in all, of which more than 10 must be dark.
            for (float lon = -9; lon <= 9; lon += 1)
                for (float lat = -9; lat <= 9; lat += 1) ink += isDark(ballAt(ball, spot + lon, lat));
            EXPECT_GT(ink, 10);
        }
    }
}

TEST_F(BallPicturesTest, TheCueBallIsWhiteWithASmallRedDot) {
    const Image& cue = balls[0];
    Color dot = ballAt(cue, 0, 0);
    EXPECT_GT(dot.r, 0.7f);
    EXPECT_LT(dot.g, 0.3f);
    int white = 0;
    for (int y = 0; y < cue.height(); ++y)
        for (int x = 0; x < cue.width(); ++x) white += isWhite(cue.pixel(x, y));
    EXPECT_GT(white, cue.width() * cue.height() * 95 / 100);
}

TEST_F(BallPicturesTest, PicturesAreTheSameEveryTime) {
    // Painted afresh and compared byte by byte with the copy made at the start of the suite.
    EXPECT_EQ(ballPicture(11).bytes(), balls[11].bytes());
    EXPECT_EQ(tablePicture(3).bytes(), tablePicture(3).bytes());
    EXPECT_EQ(avatarPicture(5).bytes(), avatarPicture(5).bytes());
}

TEST(DigitFontTest, EveryDigitHasItsOwnShape) {
    // Each digit as a coarse bitmap; no two may match.
    std::vector<std::vector<bool>> bitmaps;
    // Relies on the digit characters being consecutive, which C++ guarantees.
    for (char d = '0'; d <= '9'; ++d) {
        std::vector<bool> bits;
        // The 12 by 20 cells are centred on the origin with y pointing up: x runs from -0.275 to
        // 0.275 and y from 0.475 in the top row down to -0.475. A cell is inked when it lies
        // within 0.06 of a stroke.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 12; ++x)
                bits.push_back(distanceToDigits(std::string(1, d), (x - 5.5f) / 20, (9.5f - y) / 20) < 0.06f);
        bitmaps.push_back(bits);
    }
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
        for (std::size_t j = i + 1; j < bitmaps.size(); ++j)
            EXPECT_NE(bitmaps[i], bitmaps[j]) << i << " and " << j;
    EXPECT_GT(digitsWidth("15"), digitsWidth("1"));
    EXPECT_GT(distanceToDigits(" ", 0, 0), 100) << "a blank draws nothing";
}

TEST(TablePicturesTest, EachTableHasItsOwnClothOnTheSharedLayout) {
    ASSERT_GE(tableCount(), 8);
    TableLayout layout = tableLayout();
    // The playing area must be twice as long as it is wide.
    EXPECT_FLOAT_EQ(layout.playRight - layout.playLeft, 2 * (layout.playBottom - layout.playTop));
    std::vector<Image> tables;
    for (int t = 0; t < tableCount(); ++t) {
        SCOPED_TRACE(t);
        Image table = tablePicture(t);
        EXPECT_EQ(table.width(), layout.width);
        EXPECT_EQ(table.height(), layout.height);
        EXPECT_EQ(table.pixel(0, 0).a, 0) << "transparent outside the rails";
        EXPECT_EQ(table.pixel(layout.width - 1, layout.height - 1).a, 0);
        for (const TablePoint& pocket : layout.pockets)
            EXPECT_TRUE(isDark(table.pixel(static_cast<int>(pocket.x), static_cast<int>(pocket.y))))
                << "a pocket hole";
        Color centre = table.pixel(layout.width / 2, layout.height / 2 + 40);
        EXPECT_EQ(centre.a, 1);
        EXPECT_TRUE(near(centre, tableStyle(t).cloth, 0.12f)) << "the cloth shows its colour";
        // Half the rail's width beyond the cushion is the middle of the upper rail. The tolerance
        // of 0.3 allows for the grain and shading of the wood.
        Color rail =
            table.pixel(layout.width / 2 + 100,
                        static_cast<int>(layout.playTop - layout.cushionWidth - layout.railWidth / 2));
        EXPECT_TRUE(near(rail, tableStyle(t).wood, 0.3f)) << "the wood of the rail";
        tables.push_back(std::move(table));
    }
    // Two cloths count as different once a single channel differs by 0.08 or more.
    for (int a = 0; a < tableCount(); ++a)
        for (int b = a + 1; b < tableCount(); ++b)
            EXPECT_FALSE(near(tableStyle(a).cloth, tableStyle(b).cloth, 0.08f))
                << a << " and " << b << " share a cloth";
    expectAllDifferent(tables, "tables");
}

TEST(CuePicturesTest, LongThinCuesEachWithItsOwnLook) {
    ASSERT_GE(cueCount(), 10);
    std::vector<Image> cues;
    for (int i = 0; i < cueCount(); ++i) {
        SCOPED_TRACE(i);
        Image cue = cuePicture(i);
        EXPECT_EQ(cue.width(), kCuePictureWidth);
        EXPECT_EQ(cue.height(), kCuePictureHeight);
        EXPECT_GT(cue.width(), 20 * cue.height());
        // Counts the pixels of one column that are more than half opaque, so faint edges do not
        // add to the thickness.
        auto thickness = [&](int x) {
            int opaque = 0;
            for (int y = 0; y < cue.height(); ++y) opaque += cue.pixel(x, y).a > 0.5f;
            return opaque;
        };
        // The butt is at the left end of the picture and the tip at the right.
        EXPECT_GT(thickness(20), thickness(cue.width() - 20)) << "the butt is thicker than the tip";
        EXPECT_GT(thickness(cue.width() - 20), 3);
        EXPECT_EQ(cue.pixel(cue.width() / 2, 0).a, 0) << "transparent around the cue";
        cues.push_back(std::move(cue));
    }
    expectAllDifferent(cues, "cues");
}

TEST(AvatarPicturesTest, TenOrMoreDifferentPortraits) {
    ASSERT_GE(avatarCount(), 10);
    std::vector<Image> avatars;
    for (int i = 0; i < avatarCount(); ++i) {
        Image avatar = avatarPicture(i);
        EXPECT_EQ(avatar.width(), kAvatarPictureSize);
        EXPECT_EQ(avatar.height(), kAvatarPictureSize);
        EXPECT_EQ(avatar.pixel(2, 2).a, 1) << "a full square portrait";
        avatars.push_back(std::move(avatar));
    }
    // Added last, so that the picture for no avatar must differ from the portraits too, while
    // index i still means portrait i.
    avatars.push_back(noAvatarPicture());
    expectAllDifferent(avatars, "avatars");
    EXPECT_EQ(avatarPicture(avatarCount() + 3).bytes(), avatars[3].bytes()) << "indexes wrap around";
    // A plain remainder would leave -1 negative, so wrapping has to handle it. The expected
    // portrait is at avatarCount() - 1 and not at the end of the list, where the picture for no
    // avatar stands.
    EXPECT_EQ(avatarPicture(-1).bytes(), avatars[static_cast<std::size_t>(avatarCount() - 1)].bytes());
}

}  // namespace
}  // namespace pool::game::assets
