// Compares two PNG pictures of the same size, for checking that a change to the drawing code
// keeps the frame the same: prints how many pixels differ and by how much at most, and writes
// the differing pixels, brightened, to a third PNG when one is named. Given a region (x y width
// height) as well, that PNG shows the region of the first picture beside the second's instead,
// enlarged four times, to look at them.

#include "platform/engine/render/Png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace {

using pool::engine::Image;

std::optional<Image> load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return std::nullopt;
    }
    return pool::engine::decodePng(bytes);
}

/// The region of a beside the same region of b, each pixel four times as wide and high.
Image sideBySide(const Image& a, const Image& b, int x0, int y0, int w, int h) {
    constexpr int kZoom = 4;
    Image out(2 * w * kZoom + kZoom, h * kZoom, pool::engine::Color::black());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int column = x / kZoom;
            const Image& from = column < w ? a : b;
            if (column == w) continue;
            out.setPixel(x, y, from.pixel(x0 + (column < w ? column : column - w - 1), y0 + y / kZoom));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s A.png B.png [DIFF.png [X Y WIDTH HEIGHT]]\n", argv[0]);
        return 2;
    }
    auto a = load(argv[1]), b = load(argv[2]);
    if (!a || !b) return 2;
    if (a->width() != b->width() || a->height() != b->height()) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a->width(), a->height(), b->width(), b->height());
        return 1;
    }
    Image diff(a->width(), a->height(), pool::engine::Color::black());
    long differing = 0, over2 = 0;
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < a->bytes().size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(a->bytes()[i + c] - b->bytes()[i + c]));
        if (most == 0) continue;
        ++differing;
        if (most > 2) ++over2;
        if (most > worst) {
            worst = most;
            worstAt = i / 4;
        }
        for (int c = 0; c < 3; ++c) diff.bytes()[i + c] = static_cast<std::uint8_t>(std::min(255, most * 16));
    }
    std::printf("%ld of %zu pixels differ (%ld by more than 2), at most by %d (first at %zu, %zu)\n",
                differing, a->bytes().size() / 4, over2, worst, worstAt % a->width(), worstAt / a->width());
    if (argc > 7)
        diff = sideBySide(*a, *b, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                          std::atoi(argv[7]));
    if (argc > 3 && !pool::engine::savePng(diff, argv[3])) return 2;
    return differing == 0 ? 0 : 1;
}
