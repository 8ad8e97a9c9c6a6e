/*
 * Draws shapes and text straight into the pixels of an RgbPicture that the caller owns. Colours
 * are 0xRRGGBB values, and blending works on each channel separately. Text is looked up in a fixed
 * glyph table and drawn as small rectangles, while a disc is a ring without a hole. Clipping
 * happens at the lowest step, in the rectangle's bounds or in the single-pixel check, so callers
 * may pass shapes that lie partly or wholly outside the picture. Later drawing simply overwrites
 * earlier drawing, so order matters.
 */
#include "services/pictures/Painter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace pool::services::pictures {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One empty column separates neighbouring glyphs.
constexpr int kAdvance = kGlyphWidth + 1;

struct Glyph {
    char c;
    std::array<const char*, kGlyphHeight> rows;
};

// '#' is a lit pixel.
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
    {',', {"     ", "     ", "     ", "     ", "     ", "  #  ", " #   "}},
    {':', {"     ", "  #  ", "     ", "     ", "     ", "  #  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'\'', {"  #  ", "  #  ", "     ", "     ", "     ", "     ", "     "}},
    {'%', {"##  #", "##  #", "   # ", "  #  ", " #   ", "#  ##", "#  ##"}},
};

// Letters are folded to upper case because the table has no lower case; a character without a
// glyph gives null, which the caller must check. The cast to unsigned char is needed because
// toupper is undefined for negative values other than EOF.
const Glyph* glyphOf(char c) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& g : kGlyphs)
        if (g.c == upper) return &g;
    return nullptr;
}

// The cast keeps the low 8 bits after the shift: 0x123456 shifted by 8 gives 0x34.
std::uint8_t channel(std::uint32_t rgb, int shift) { return static_cast<std::uint8_t>(rgb >> shift); }

}  // namespace

// Black and white at t = 0.5 give 127.5 per channel, which rounds to 128, so the result is
// 0x808080. Clamping t keeps each channel within 0 to 255, so none can spill into its neighbour.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        double value = channel(a, shift) * (1 - t) + channel(b, shift) * t;
        out |= static_cast<std::uint32_t>(std::lround(value)) << shift;
    }
    return out;
}

// RgbPicture::set does no bounds check, so ring relies on this one for the parts of its box
// outside the picture.
void Painter::put(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
    picture_.set(x, y, rgb);
}

void Painter::verticalGradient(std::uint32_t top, std::uint32_t bottom) {
    for (int y = 0; y < picture_.height; ++y) {
        // Dividing by height - 1 makes the last row exactly the bottom colour: three rows get t =
        // 0, 0.5 and 1. A single row would divide by zero, so it takes the top colour.
        std::uint32_t rgb = mix(top, bottom, picture_.height > 1 ? double(y) / (picture_.height - 1) : 0.0);
        for (int x = 0; x < picture_.width; ++x) picture_.set(x, y, rgb);
    }
}

// The right and bottom edges are exclusive: x = -2 with w = 5 fills columns 0 to 2. A rectangle
// outside the picture, or one with a negative size, leaves the loops empty.
void Painter::rect(int x, int y, int w, int h, std::uint32_t rgb) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(picture_.width, x + w), y1 = std::min(picture_.height, y + h);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) picture_.set(px, py, rgb);
}

void Painter::disc(double cx, double cy, double radius, std::uint32_t rgb) { ring(cx, cy, radius, radius, rgb); }

void Painter::ring(double cx, double cy, double radius, double thickness, std::uint32_t rgb) {
    int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
    int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
    // A thickness of at least the radius leaves no hole, which is how disc gets a filled circle.
    double inner = std::max(0.0, radius - thickness);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Distance is measured from the pixel's centre, hence the 0.5. With centre (2, 2) and
            // radius 1, pixel (1, 1) is 0.71 away and drawn, while (3, 2) is 1.58 away and
            // skipped.
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= radius && d >= inner) put(x, y, rgb);
        }
    }
}

// The gap after the last glyph is not counted: two characters at scale 2 take 2 * 6 * 2 - 2 = 22
// pixels.
int Painter::textWidth(std::string_view text, int scale) {
    if (text.empty()) return 0;
    return static_cast<int>(text.size()) * kAdvance * scale - scale;
}

void Painter::text(std::string_view text, int x, int y, int scale, std::uint32_t rgb) {
    for (char c : text) {
        if (const Glyph* g = glyphOf(c)) {
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (g->rows[row][col] == '#') rect(x + col * scale, y + row * scale, scale, scale, rgb);
        }
        // The position moves on even when no glyph was found, which leaves the blank and keeps the
        // drawn text in step with textWidth. Text is taken byte by byte, so a multi-byte UTF-8
        // character takes several cells.
        x += kAdvance * scale;
    }
}

void Painter::centredText(std::string_view text, int y, int scale, std::uint32_t rgb) {
    // A 22-pixel text in a 100-pixel picture starts at x = 39. Text wider than the picture gets a
    // negative start and is cut at both sides.
    this->text(text, (picture_.width - textWidth(text, scale)) / 2, y, scale, rgb);
}

}  // namespace pool::services::pictures
