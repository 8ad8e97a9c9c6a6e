/*
 * Paints the match screen's pictures into new Image buffers. Shapes are laid out mainly as
 * fractions of the requested size, so proportions hold when the size changes, while thin edges are
 * fixed in pixels. Later shapes cover earlier ones, so the order of the drawing calls matters.
 * bannerPicture() starts from panelPicture() and finishes with drawWords(), which needs the font
 * library. The y axis runs downwards throughout.
 */
#include "game/screens/ScreenPictures.h"

#include "game/assets/Raster.h"
#include "platform/engine/ui/FontLibrary.h"

#include <algorithm>
#include <cmath>

namespace pool::game::screens {

using engine::Color;
using engine::Image;
using namespace assets;

namespace {

/// Draws `layer` over `image` with its top-left corner at (x, y).
void blendOver(Image& image, const Image& layer, int x, int y) {
    for (int j = 0; j < layer.height(); ++j)
        for (int i = 0; i < layer.width(); ++i) image.blendPixel(x + i, y + j, layer.pixel(i, j));
}

/// The words rendered in `color`, centred on the image, with a dark drop shadow.
void drawWords(Image& image, std::string_view words, int pixelSize, Color color,
               engine::ui::FontLibrary* fonts) {
    if (!fonts || words.empty()) return;
    Image shadow = fonts->renderText(words, pixelSize, Color{0, 0, 0, 0.45f},
                                     engine::ui::FontLibrary::kDefaultFamily, true);
    Image text = fonts->renderText(words, pixelSize, color, engine::ui::FontLibrary::kDefaultFamily, true);
    if (text.empty()) return;
    // The text's own size gives the centring, so words wider or taller than the image start at a
    // negative offset.
    int x = (image.width() - text.width()) / 2, y = (image.height() - text.height()) / 2;
    // The shadow goes first so that the words cover it except where the shift of 4 and 5 pixels
    // lets it show.
    blendOver(image, shadow, x + 4, y + 5);
    blendOver(image, text, x, y);
}

}  // namespace

Image clockRingPicture(int size) {
    Image image(size, size);
    float r = size / 2.0f;
    strokeCircle(image, {r, r}, r * 0.9f, r * 0.18f, Color::white());
    return image;
}

Image roundPicture(const Image& picture) {
    Image image = picture;
    // The shorter side sets the circle: a 200 by 100 picture keeps radius 50 around (100, 50) and
    // loses its left and right parts.
    float rx = picture.width() / 2.0f, ry = picture.height() / 2.0f, r = std::min(rx, ry);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Measured from the pixel's centre, hence the 0.5. r - d is positive inside the circle
            // and negative outside, and scaling the existing alpha keeps transparent source pixels
            // transparent.
            float d = std::hypot(x + 0.5f - rx, y + 0.5f - ry);
            Color c = image.pixel(x, y);
            image.setPixel(x, y, c.withAlpha(c.a * coverage(r - d)));
        }
    return image;
}

Image panelPicture(int width, int height, Color top, Color bottom, float radius) {
    Image image(width, height);
    // This translucent shape covers the full area; the gradient is inset by 3 pixels, which leaves
    // it visible as the edge.
    fillRoundedRect(image, 0, 0, static_cast<float>(width), static_cast<float>(height), radius,
                    Color{1, 1, 1, 0.35f});
    // A mask, not a picture: its alpha tells how much of the row's gradient colour a pixel takes,
    // so the rounded corners keep their shape.
    Image fill(width, height);
    fillRoundedRect(fill, 3, 3, width - 3.0f, height - 3.0f, std::max(0.0f, radius - 3), Color::white());
    for (int y = 0; y < height; ++y) {
        // Row 0 gets the top colour and the last row exactly the bottom one; a height of 1 would
        // divide by zero and takes the top colour.
        Color shade = Color::lerp(top, bottom, height > 1 ? static_cast<float>(y) / (height - 1) : 0);
        for (int x = 0; x < width; ++x) {
            Color mask = fill.pixel(x, y);
            if (mask.a > 0) image.blendPixel(x, y, shade.withAlpha(shade.a * mask.a));
        }
    }
    return image;
}

Image bubblePicture(int width, int height) {
    Image image(width, height);
    // The tail takes a fifth of the height. At height 100 the edge box ends at 82 and its tail
    // runs from 78 to 100; the white box ends at 79 and its tail runs from 76 to 96. The overlaps
    // close the seam between box and tail.
    const float tail = height * 0.2f;
    const float box = height - tail;
    const Color edge = Color::fromBytes(40, 44, 56, 90);
    const Color white = Color::fromBytes(252, 252, 250);
    float cx = width / 2.0f;
    fillRoundedRect(image, 0, 0, static_cast<float>(width), box + 2, box * 0.36f, edge);
    fillConvexPolygon(
        image, {{cx - tail - 2, box - 2}, {cx, static_cast<float>(height)}, {cx + tail + 2, box - 2}}, edge);
    fillRoundedRect(image, 3, 3, width - 3.0f, box - 1, box * 0.36f - 3, white);
    fillConvexPolygon(image, {{cx - tail, box - 4}, {cx, height - 4.0f}, {cx + tail, box - 4}}, white);
    return image;
}

Image bannerPicture(int width, int height, bool won, std::string_view words, engine::ui::FontLibrary* fonts) {
    Color top = won ? Color::fromBytes(255, 214, 90) : Color::fromBytes(150, 156, 170);
    Color bottom = won ? Color::fromBytes(214, 120, 24) : Color::fromBytes(70, 74, 88);
    Image image = panelPicture(width, height, top, bottom, height * 0.22f);
    // Stars for the winner, a plain rule for the loser.
    if (won) {
        for (int side : {-1, 1}) {
            // On an 800 by 200 banner the stars stand at x 48 and 752 with radius 30.
            float x = width / 2.0f + side * width * 0.44f, y = height / 2.0f, r = height * 0.15f;
            std::vector<Point> star;
            for (int k = 0; k < 10; ++k) {
                // Ten points, 36 degrees apart, alternate between the outer radius and 0.45 of it.
                // The first angle is -90 degrees, which points up because y grows downwards.
                float a = -1.5707963f + k * 0.6283185f, rr = k % 2 ? r * 0.45f : r;
                star.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
            }
            // A star is not convex, so it is filled as ten triangles around its centre: this loop
            // takes 0-1 to 8-9, the next one 1-2 to 9-0, where the modulo closes the outline.
            for (int k = 0; k < 10; k += 2)
                fillConvexPolygon(image, {{x, y}, star[k], star[(k + 1) % 10]}, Color::white());
            for (int k = 1; k < 10; k += 2)
                fillConvexPolygon(image, {{x, y}, star[k], star[(k + 1) % 10]}, Color::white());
        }
    } else {
        fillRect(image, width * 0.12f, height * 0.8f, width * 0.88f, height * 0.8f + 4, Color{1, 1, 1, 0.5f});
    }
    drawWords(image, words, static_cast<int>(height * 0.34f), Color::white(), fonts);
    return image;
}

Image pocketButtonPicture(int size) {
    Image image(size, size);
    float r = size / 2.0f;
    const Color glow = Color::fromBytes(255, 226, 80);
    fillCircle(image, {r, r}, r * 0.98f, glow.withAlpha(0.22f));
    strokeCircle(image, {r, r}, r * 0.8f, r * 0.13f, glow);
    // An arrow pointing into the pocket's centre.
    fillConvexPolygon(image,
                      {{r - r * 0.3f, r - r * 0.12f}, {r + r * 0.3f, r - r * 0.12f}, {r, r + r * 0.32f}},
                      Color::white());
    // The shaft reaches slightly into the head so that no gap shows: at size 100 it runs from y 25
    // to 45 and the head begins at 44.
    fillRect(image, r - r * 0.11f, r - r * 0.5f, r + r * 0.11f, r - r * 0.1f, Color::white());
    return image;
}

Image pocketMarkerPicture(int size) {
    Image image(size, size);
    float r = size / 2.0f;
    fillCircle(image, {r, r}, r * 0.95f, Color::white());
    // The smaller green disc leaves the white one visible as a rim between 0.82 and 0.95 of the
    // radius.
    fillCircle(image, {r, r}, r * 0.82f, Color::fromBytes(40, 190, 90));
    strokePolyline(
        image, {{r - r * 0.42f, r + r * 0.02f}, {r - r * 0.1f, r + r * 0.34f}, {r + r * 0.45f, r - r * 0.3f}},
        r * 0.16f, Color::white());
    return image;
}

Image menuIconPicture(int size) {
    Image image(size, size);
    float r = size / 2.0f;
    fillCircle(image, {r, r}, r * 0.96f, Color::fromBytes(255, 255, 255, 60));
    fillCircle(image, {r, r}, r * 0.88f, Color::fromBytes(24, 28, 38, 230));
    // The bars lie 0.3 of the radius apart around the middle, at y 35, 50 and 65 for size 100.
    for (int k = -1; k <= 1; ++k) {
        float y = r + k * r * 0.3f;
        strokeSegment(image, {r - r * 0.4f, y}, {r + r * 0.4f, y}, r * 0.13f, Color::white());
    }
    return image;
}

}  // namespace pool::game::screens
