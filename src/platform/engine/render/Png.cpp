/*
 * Converts between PNG data and Image through SDL surfaces in RGBA32, a format whose bytes lie in
 * memory as R, G, B, A on any platform. Decoding converts whatever layout the file had and copies
 * the pixels out; saving wraps the Image's own pixels without a copy. Failures handled here are
 * logged and reported by the return value.
 */
#include "Png.h"

#include "platform/engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace pool::engine {

namespace {

Image imageFromSurface(SDL_Surface* rgba) {
    Image image(rgba->w, rgba->h);
    auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
    // Surface rows may be padded, so each is copied alone: with width 3 and pitch 16, row 2 is
    // read at byte 32 and written at byte 24.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.bytes().data() + static_cast<std::size_t>(y) * rgba->w * 4, rows + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    return image;
}

}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        log::error("png: no bytes to decode");
        return std::nullopt;
    }
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The check puts the stream back where it was, so the load below still starts at the
    // signature.
    if (!in || !IMG_isPNG(in)) {
        if (in) SDL_RWclose(in);
        log::error("png: the {} bytes are not a PNG picture", bytes.size());
        return std::nullopt;
    }
    SDL_Surface* decoded = IMG_LoadPNG_RW(in);
    SDL_RWclose(in);
    if (!decoded) {
        log::error("png: cannot decode: {}", IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a separate surface, so this one goes whether or not it succeeded.
    SDL_FreeSurface(decoded);
    if (!rgba) {
        log::error("png: cannot convert to RGBA: {}", SDL_GetError());
        return std::nullopt;
    }
    Image image = imageFromSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        log::error("png: refusing to write an empty picture to {}", path);
        return false;
    }
    // SDL only reads the pixels here, so the const_cast never writes through.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.bytes().data()), image.width(),
                                           image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::error("png: cannot wrap the picture: {}", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log::error("png: cannot write {}: {}", path, IMG_GetError());
    // Frees only the wrapper; the pixels still belong to the image.
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace pool::engine
