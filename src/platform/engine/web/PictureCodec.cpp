/*
 * Converts between PNG bytes and Image through SDL surfaces. Decoding goes from the header check
 * to SDL_image, then to a conversion to RGBA and a copy into the Image; encoding wraps the Image's
 * pixels in a surface and lets SDL_image write into a byte vector through a small custom stream.
 * Surfaces are freed on the way out of each path. An empty vector is how encodePng reports
 * failure, and savePng relies on that.
 */
#include "PictureCodec.h"

#include "platform/engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace pool::engine {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Each byte is widened to an unsigned 32-bit value before the shift, so a top byte of 0x80 or more
// does not run into a sign bit.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The signature, then the IHDR chunk: length, "IHDR", width, height.
std::string checkPngHeader(std::span<const std::uint8_t> bytes) {
    // The 24 bytes are 8 of signature and 4 each for length, name, width and height; with fewer,
    // the reads at 12, 16 and 20 would leave the buffer.
    if (bytes.size() < 24 || !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
        return "not a PNG picture";
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return "a damaged PNG picture (no header)";
    std::uint32_t width = bigEndian32(bytes.data() + 16), height = bigEndian32(bytes.data() + 20);
    // Both limits together bound one RGBA copy: 8192 x 8192 x 4 bytes is 256 MiB.
    if (width == 0 || height == 0 || width > kMaximumPictureSide || height > kMaximumPictureSide)
        return "a PNG picture of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels is too large";
    return {};
}

Image imageFromSurface(SDL_Surface* rgba) {
    Image image(rgba->w, rgba->h);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    // Copied row by row because a surface may pad its rows: pitch can be larger than width times
    // 4, while the Image is packed tightly.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.bytes().data() + y * rowBytes, pixels + static_cast<std::size_t>(y) * rgba->pitch,
                    rowBytes);
    return image;
}

// An SDL stream that appends what is written to a byte vector.
size_t appendToVector(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    // SDL expects the number of items written, not bytes; less than count would mean a failed
    // write.
    return count;
}

int closeVectorStream(SDL_RWops* rw) {
    // Frees only the stream itself; the vector belongs to encodePng.
    SDL_FreeRW(rw);
    return 0;
}

SDL_Surface* surfaceOf(const Image& image) {
    // SDL only reads the pixels here; the cast is for its non-const signature.
    void* pixels = const_cast<std::uint8_t*>(image.bytes().data());
    // The surface borrows the Image's pixels without copying, so the Image must outlive it, and
    // freeing the surface leaves them alone.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.width(), image.height(), 32, image.width() * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Image> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The size is checked before SDL_image sees the bytes, because its decoder allocates for
    // whatever size the header claims.
    if (std::string problem = checkPngHeader(bytes); !problem.empty()) return fail(problem);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 lets SDL_image close the stream whether or not loading succeeds, so nothing is left to
    // close here.
    SDL_Surface* decoded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!decoded) return fail(std::string("a damaged PNG picture: ") + IMG_GetError());
    // A PNG may load as palette, grey or RGB; imageFromSurface copies 4 bytes a pixel and needs
    // this one format.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
    Image image = imageFromSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.empty()) {
        log::error("picture: cannot encode an empty picture");
        return out;
    }
    SDL_Surface* surface = surfaceOf(image);
    SDL_RWops* rw = surface ? SDL_AllocRW() : nullptr;
    if (!rw) {
        log::error("picture: cannot encode: {}", SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return out;
    }
    rw->write = appendToVector;
    rw->close = closeVectorStream;
    rw->hidden.unknown.data1 = &out;
    // The 1 closes the stream through closeVectorStream, so rw must not be used after this call.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        log::error("picture: cannot encode: {}", IMG_GetError());
        // Part of a file may already have been written; it is dropped so that callers can take
        // empty to mean failure.
        out.clear();
    }
    SDL_FreeSurface(surface);
    return out;
}

bool savePng(const Image& image, const std::filesystem::path& file) {
    std::vector<std::uint8_t> png = encodePng(image);
    if (png.empty()) return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();  // the buffered bytes reach the disk only here, and so does a full disk
    // Stream errors stick, so this one test covers a failed open, write or close.
    if (!out) {
        log::error("picture: cannot write {}", file.string());
        return false;
    }
    return true;
}

}  // namespace pool::engine
