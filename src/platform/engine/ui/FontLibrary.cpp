#include "FontLibrary.h"

#include "Utf8.h"
#include "platform/engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

namespace pool::engine::ui {

class FontFace {
  public:
    explicit FontFace(TTF_Font* font) : font_(font) {}
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace() { TTF_CloseFont(font_); }
    TTF_Font* ttf() const { return font_; }

  private:
    TTF_Font* font_;
};

namespace {

bool needsRightToLeft(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i = utf8::next(text, i)) {
        char32_t c = utf8::decode(text, i);
        if (c >= 0x0590 && c <= 0x08FF) return true;  // Hebrew, Arabic, Syriac, Thaana, ... base letters
    }
    return false;
}

bool isHebrew(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i = utf8::next(text, i))
        if (char32_t c = utf8::decode(text, i); c >= 0x0590 && c <= 0x05FF) return true;
    return false;
}

engine::Image imageFrom(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        log::error("ui: cannot convert rendered text: {}", SDL_GetError());
        return {};
    }
    engine::Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.bytes().data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

void FontLibrary::FcConfigDeleter::operator()(void* config) const {
    FcConfigDestroy(static_cast<FcConfig*>(config));
}

FontLibrary::FontLibrary() {
    ttf_ = TTF_Init() == 0;
    if (!ttf_) {
        log::error("ui: SDL_ttf does not start: {}", TTF_GetError());
        return;
    }
    config_.reset(FcInitLoadConfigAndFonts());
    if (!config_) log::error("ui: fontconfig has no configuration; texts will not show");
    ready_ = config_ != nullptr;
}

FontLibrary::~FontLibrary() {
    faces_.clear();
    if (ttf_) TTF_Quit();
}

std::string FontLibrary::findFile(std::string_view family, bool bold) {
    auto key = std::make_tuple(std::string(family), bold);
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    std::string file;
    if (config_) {
        auto* config = static_cast<FcConfig*>(config_.get());
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* path = nullptr;
        FcChar8* found = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            std::string_view(reinterpret_cast<char*>(found)) != family)
            log::warn("ui: no font of family '{}'; using '{}'", family, reinterpret_cast<char*>(found));
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    if (file.empty()) log::error("ui: fontconfig finds no font for '{}'", family);
    files_[key] = file;
    return file;
}

FontFace* FontLibrary::face(std::string_view family, int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    std::string file = findFile(family, bold);
    if (file.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::make_tuple(file, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        log::error("ui: cannot open font {}: {}", file, TTF_GetError());
        faces_[key] = nullptr;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return (faces_[key] = std::make_unique<FontFace>(font)).get();
}

void FontLibrary::prepareRun(FontFace& face, std::string_view utf8) {
    // SDL_ttf keeps the last setting per font, and shapes nothing right to left unless told.
    if (needsRightToLeft(utf8)) {
        TTF_SetFontDirection(face.ttf(), TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(face.ttf(), isHebrew(utf8) ? "Hebr" : "Arab");
    } else {
        TTF_SetFontDirection(face.ttf(), TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(face.ttf(), "Latn");
    }
}

float FontLibrary::measure(FontFace& face, std::string_view utf8) {
    if (utf8.empty()) return 0;
    prepareRun(face, utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(face.ttf(), std::string(utf8).c_str(), &w, &h) != 0) {
        log::error("ui: cannot measure text: {}", TTF_GetError());
        return 0;
    }
    return static_cast<float>(w);
}

int FontLibrary::lineHeight(FontFace& face) {
    return TTF_FontLineSkip(face.ttf());
}

engine::Image FontLibrary::render(FontFace& face, std::string_view utf8) {
    if (utf8.empty()) return {};
    prepareRun(face, utf8);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(face.ttf(), std::string(utf8).c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        log::error("ui: cannot render text: {}", TTF_GetError());
        return {};
    }
    engine::Image image = imageFrom(surface);
    SDL_FreeSurface(surface);
    return image;
}

engine::Image FontLibrary::renderText(std::string_view utf8, int pixelSize, Color color,
                                      std::string_view family, bool bold) {
    FontFace* f = face(family, pixelSize, bold);
    if (!f) return {};
    engine::Image image = render(*f, utf8);
    for (std::size_t i = 0; i + 3 < image.bytes().size(); i += 4) {
        auto& b = image.bytes();
        b[i] = static_cast<std::uint8_t>(color.r * 255 + 0.5f);
        b[i + 1] = static_cast<std::uint8_t>(color.g * 255 + 0.5f);
        b[i + 2] = static_cast<std::uint8_t>(color.b * 255 + 0.5f);
        b[i + 3] = static_cast<std::uint8_t>(b[i + 3] * color.a + 0.5f);
    }
    return image;
}

}  // namespace pool::engine::ui
