/*
 * Paints the match scene's small pictures in code, pixel by pixel, with no image files read here.
 * Each function fills a new Image from back to front and returns it by value, so the order of the
 * drawing calls decides what stays visible. Coordinates are pixels with y growing downwards. The
 * group banner is composed from finished ball icons, which in turn use the digit drawing; the only
 * shared state is a few constant colours.
 */
#include "game/scenes/GameScenePictures.h"

#include "game/assets/BallPictures.h"
#include "game/assets/DigitFont.h"
#include "game/assets/Raster.h"

#include <string>

namespace pool::game::pictures {

using namespace assets;

namespace {

const Color kDark = Color::fromBytes(24, 28, 36, 235);
const Color kLight = Color::fromBytes(236, 238, 242);
const Color kRed = Color::fromBytes(220, 40, 40);

// Tests every pixel centre against the distance to the digits' strokes, measured in units of the
// digit height with v pointing up, hence the flipped y. Multiplying by height turns the distance
// back into pixels for the edge coverage. At height 24 the half-width is 0.09 * 24 = 2.16 pixels.
// height must not be zero, and the cost grows with the whole image, not the text.
void drawDigits(Image& image, const std::string& digits, Point centre, float height, Color c) {
    const float half = 0.09f;  // stroke half-width in units of the height
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            float u = (x + 0.5f - centre.x) / height, v = (centre.y - (y + 0.5f)) / height;
            float d = distanceToDigits(digits, u, v);
            float covered = coverage((half - d) * height);
            if (covered > 0) blendCovered(image, x, y, c, covered);
        }
}

}  // namespace

Image sliderTrack() {
    Image image(64, 512);
    fillRoundedRect(image, 4, 4, 60, 508, 26, kDark);
    fillRoundedRect(image, 26, 40, 38, 472, 6, Color::fromBytes(70, 76, 90));
    return image;
}

Image sliderHandle() {
    Image image(96, 96);
    fillCircle(image, {48, 48}, 44, Color::fromBytes(40, 44, 52));
    // Radius 38 over 44 leaves a dark rim 6 pixels wide.
    fillCircle(image, {48, 48}, 38, kLight);
    for (float y : {36.0f, 48.0f, 60.0f}) strokeSegment(image, {28, y}, {68, y}, 5, Color::fromBytes(120, 126, 140));
    return image;
}

Image powerIndicator() {
    Image image(32, 256);
    fillRoundedRect(image, 2, 2, 30, 254, 12, Color::white());
    return image;
}

Image spinBall() {
    Image image(256, 256);
    fillCircle(image, {128, 128}, 124, Color::fromBytes(60, 64, 72));
    fillCircle(image, {128, 128}, 118, Color::fromBytes(246, 244, 236));
    fillCircle(image, {100, 96}, 30, Color::fromBytes(255, 255, 255));
    // The ring and the cross come after the highlight, which reaches x 130 and would otherwise
    // cover part of the vertical line at 128.
    strokeCircle(image, {128, 128}, 60, 2, Color::fromBytes(190, 190, 196));
    strokeSegment(image, {128, 18}, {128, 238}, 2, Color::fromBytes(190, 190, 196));
    strokeSegment(image, {18, 128}, {238, 128}, 2, Color::fromBytes(190, 190, 196));
    return image;
}

Image spinMarker() {
    Image image(64, 64);
    fillCircle(image, {32, 32}, 30, Color::white());
    fillCircle(image, {32, 32}, 25, kRed);
    return image;
}

Image handMarker() {
    Image image(128, 128);
    const Color skin = Color::fromBytes(255, 255, 255, 230);
    const Color edge = Color::fromBytes(30, 34, 44, 230);
    // The whole hand is drawn in the edge colour grown by 5 pixels, then again at true size.
    // Outlining shape by shape would leave finger outlines running across the palm. Fingers are 11
    // wide and 14 apart, so the grown shapes close the 3 pixel gaps with edge colour.
    for (int pass = 0; pass < 2; ++pass) {
        const float grow = pass == 0 ? 5.0f : 0.0f;
        const Color c = pass == 0 ? edge : skin;
        fillRoundedRect(image, 38 - grow, 62 - grow, 96 + grow, 116 + grow, 18 + grow, c);
        const float fingers[4] = {42, 56, 70, 84};
        for (float x : fingers) fillRoundedRect(image, x - grow, 20 - grow, x + 11 + grow, 80 + grow, 6 + grow, c);
        fillRoundedRect(image, 14 - grow, 62 - grow, 44 + grow, 76 + grow, 7 + grow, c);
    }
    return image;
}

Image wrongBallMarker() {
    Image image(128, 128);
    strokeCircle(image, {64, 64}, 54, 10, kRed);
    // The ends lie about 48 from the centre (34 * 1.414), just short of the ring's radius 54; the
    // stroke widths of 10 close the gap.
    strokeSegment(image, {30, 30}, {98, 98}, 10, kRed);
    return image;
}

Image railGroove() {
    Image image(64, 512);
    fillRoundedRect(image, 2, 2, 62, 510, 28, Color::fromBytes(18, 14, 12, 230));
    fillRoundedRect(image, 10, 10, 54, 502, 22, Color::fromBytes(40, 30, 24, 230));
    return image;
}

namespace {

// Draws `top` over `image` with its top left corner at (left, topRow).
void blendOver(Image& image, const Image& top, int left, int topRow) {
    // Blending rather than setting pixels lets the banner show through around a round icon.
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) image.blendPixel(left + x, topRow + y, top.pixel(x, y));
}

}  // namespace

// Shows balls 1 to 3 for solids or 9 to 11 for stripes, with left edges at 28, 136 and 244. The
// optional label starts at 28 + 3 * 108 + 16 = 368, which leaves 272 pixels of width; null gives
// the balls alone. kIcon has to match the side of the image ballIcon returns.
Image groupBanner(bool solids, const Image* label) {
    constexpr int kWidth = 640, kHeight = 160, kIcon = 96, kGap = 12;
    Image image(kWidth, kHeight);
    fillRoundedRect(image, 0, 0, kWidth, kHeight, 36, Color::fromBytes(10, 14, 22, 225));
    const int first = solids ? 1 : 9;
    for (int i = 0; i < 3; ++i) blendOver(image, ballIcon(first + i), 28 + i * (kIcon + kGap), (kHeight - kIcon) / 2);
    if (label) {
        int left = 28 + 3 * (kIcon + kGap) + 16;
        blendOver(image, *label, left, (kHeight - label->height()) / 2);
    }
    return image;
}

Image ballIcon(int number) {
    Image image(96, 96);
    const Color colour = ballColor(number);
    fillCircle(image, {48, 48}, 46, Color::fromBytes(20, 20, 20, 200));
    // A striped ball is a pale disc with a band of colour over rows 26 to 69, centred on 48. The
    // circle test keeps the band inside radius 43, so the dark rim survives.
    if (isStripedBall(number)) {
        fillCircle(image, {48, 48}, 43, Color::fromBytes(246, 244, 236));
        for (int y = 26; y < 70; ++y)
            for (int x = 0; x < 96; ++x) {
                float dx = x + 0.5f - 48, dy = y + 0.5f - 48;
                if (dx * dx + dy * dy < 43 * 43) image.setPixel(x, y, colour);
            }
    } else {
        fillCircle(image, {48, 48}, 43, colour);
    }
    // Radius 20 fits within the band's half height of 22, so colour still shows above and below
    // the number disc.
    fillCircle(image, {48, 48}, 20, Color::fromBytes(250, 250, 250));
    drawDigits(image, std::to_string(number), {48, 48}, 24, Color::fromBytes(20, 20, 20));
    return image;
}

Image whiteSquare() { return Image(4, 4, Color::white()); }

}  // namespace pool::game::pictures
