/*
 * Turns lines of text into widths and pixel images. face() resolves a family to a file with
 * findFile() and opens it for a pixel size. measure() and render() cut the line into runs,
 * faceFor() picks the face for each, and prepareRun() sets that face up before SDL_ttf measures or
 * draws with it. Found files and opened faces are cached as long as the library lives, failed
 * searches included. The FontFace pointers handed out belong to the library and die with it.
 */
#include "FontLibrary.h"

#include "TextRuns.h"
#include "platform/engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace pool::engine::ui {

// Owns one open TTF_Font and closes it at the end; copies are deleted because two owners would
// close the same font twice. The size and weight are kept so that faceFor() can ask for an Arabic
// face to match.
class FontFace {
  public:
    FontFace(TTF_Font* font, int pixelSize, bool bold) : font_(font), pixelSize_(pixelSize), bold_(bold) {}
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace() { TTF_CloseFont(font_); }
    TTF_Font* ttf() const { return font_; }
    int pixelSize() const { return pixelSize_; }
    bool bold() const { return bold_; }

  private:
    TTF_Font* font_;
    int pixelSize_;
    bool bold_;
};

namespace {

// The given surface stays with the caller to free; only the converted copy is freed here. A failed
// conversion gives an empty image.
engine::Image imageFrom(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        log::error("ui: cannot convert rendered text: {}", SDL_GetError());
        return {};
    }
    engine::Image image(rgba->w, rgba->h);
    // Rows are copied one by one because a surface's pitch can be larger than its width times 4,
    // while the image's rows are packed.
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
    // Set only when both SDL_ttf and fontconfig have started; until then face() returns null.
    ready_ = config_ != nullptr;
}

FontLibrary::~FontLibrary() {
    // The fonts must be closed before TTF_Quit(). Left to the member's own destructor, they would
    // be closed after it.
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
        // FcFontMatch expects a pattern that has been through both substitutions: first the
        // configuration's rules, then the defaults for what is still unset.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        // Both strings point into match, so the path is copied into file and the name is logged
        // before match is destroyed.
        FcChar8* path = nullptr;
        FcChar8* found = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        // FcFontMatch returns the nearest font it has, which may be of another family; the names
        // are compared just to log that.
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            std::string_view(reinterpret_cast<char*>(found)) != family)
            log::warn("ui: no font of family '{}'; using '{}'", family, reinterpret_cast<char*>(found));
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    if (file.empty()) log::error("ui: fontconfig finds no font for '{}'", family);
    // An empty result is stored too, so a missing font is searched for and logged once per family
    // and weight.
    files_[key] = file;
    return file;
}

std::string FontLibrary::fileIdentity(std::string_view family, bool bold) {
    const std::string file = findFile(family, bold);
    if (file.empty()) return {};
    std::error_code sizeError, timeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    const auto time = std::filesystem::last_write_time(file, timeError);
    // When the size or time cannot be read, the path alone has to serve as the identity.
    if (sizeError || timeError) return file;
    return file + " " + std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

FontFace* FontLibrary::face(std::string_view family, int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    std::string file = findFile(family, bold);
    if (file.empty()) return nullptr;
    // Clamped before the key is built, so sizes 0 and 1 share one face.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::make_tuple(file, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        log::error("ui: cannot open font {}: {}", file, TTF_GetError());
        // The null is remembered, so a file that does not open is tried and logged once per size.
        faces_[key] = nullptr;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return (faces_[key] = std::make_unique<FontFace>(font, pixelSize, bold)).get();
}

FontFace& FontLibrary::faceFor(FontFace& textFace, const TextRun& run) {
    if (!run.arabicFont()) return textFace;
    FontFace* arabic = face(kArabicFamily, textFace.pixelSize(), textFace.bold());
    // Without an Arabic face the run is drawn with the text's own, so callers get a valid face
    // either way.
    return arabic ? *arabic : textFace;
}

namespace {

/// SDL_ttf keeps the last setting per font, and shapes nothing right to left unless told.
void prepareRun(FontFace& face, const TextRun& run) {
    TTF_SetFontDirection(face.ttf(), run.rightToLeft() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(face.ttf(), run.scriptName());
}

}  // namespace

float FontLibrary::measureRun(FontFace& textFace, const TextRun& run) {
    FontFace& f = faceFor(textFace, run);
    prepareRun(f, run);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f.ttf(), run.text.c_str(), &w, &h) != 0) {
        log::error("ui: cannot measure text: {}", TTF_GetError());
        // A run that cannot be measured counts as 0 wide and the rest of the line still counts.
        return 0;
    }
    return static_cast<float>(w);
}

// Adds up the runs' widths, as renderRuns() sets them side by side, with no kerning across the
// joins.
float FontLibrary::measure(FontFace& face, std::string_view utf8) {
    float width = 0;
    for (const TextRun& run : splitRuns(utf8)) width += measureRun(face, run);
    return width;
}

int FontLibrary::lineHeight(FontFace& face) {
    return TTF_FontLineSkip(face.ttf());
}

// The caller frees the surface; it is null, with a log line, when drawing fails.
SDL_Surface* FontLibrary::renderRun(FontFace& textFace, const TextRun& run) {
    FontFace& f = faceFor(textFace, run);
    prepareRun(f, run);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f.ttf(), run.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) log::error("ui: cannot render text: {}", TTF_GetError());
    return surface;
}

engine::Image FontLibrary::render(FontFace& face, std::string_view utf8) {
    if (utf8.empty()) return {};
    std::vector<TextRun> runs = splitRuns(utf8);
    if (runs.size() > 1 || runs.front().arabicFont()) return renderRuns(face, runs);
    SDL_Surface* surface = renderRun(face, runs.front());
    if (!surface) return {};
    engine::Image image = imageFrom(surface);
    SDL_FreeSurface(surface);
    return image;
}

// Works in two passes: the first draws each run and finds the line's width, ascent and descent,
// the second copies the pieces into an image of that size.
engine::Image FontLibrary::renderRuns(FontFace& textFace, const std::vector<TextRun>& runs) {
    struct Piece {
        engine::Image image;
        int ascent = 0;
    };
    std::vector<Piece> pieces;
    // Starting from the text face's own measures keeps the line at least as high as that face.
    // With ascent 20 and height 26 the descent is 6; an Arabic piece of ascent 24 and height 34
    // raises these to 24 and 10, so the line is 34 high and the text's pieces start 4 rows down.
    int width = 0, ascent = TTF_FontAscent(textFace.ttf()), descent = TTF_FontHeight(textFace.ttf()) - ascent;
    for (const TextRun& run : runs) {
        SDL_Surface* surface = renderRun(textFace, run);
        // A run that fails is left out and the others close up.
        if (!surface) continue;
        FontFace& f = faceFor(textFace, run);
        Piece p{imageFrom(surface), TTF_FontAscent(f.ttf())};
        SDL_FreeSurface(surface);
        width += p.image.width();
        ascent = std::max(ascent, p.ascent);
        descent = std::max(descent, p.image.height() - p.ascent);
        pieces.push_back(std::move(p));
    }
    if (width == 0) return {};
    // The runs side by side on one baseline.
    engine::Image line(width, ascent + descent);
    int x = 0;
    for (const Piece& p : pieces) {
        // Both maxima took in this piece, so top is not negative and top plus its height stays
        // within the line. The row copies below rely on that.
        int top = ascent - p.ascent;
        for (int y = 0; y < p.image.height(); ++y)
            std::memcpy(line.bytes().data() + (static_cast<std::size_t>(y + top) * width + x) * 4,
                        p.image.bytes().data() + static_cast<std::size_t>(y) * p.image.width() * 4,
                        static_cast<std::size_t>(p.image.width()) * 4);
        x += p.image.width();
    }
    return line;
}

engine::Image FontLibrary::renderText(std::string_view utf8, int pixelSize, Color color,
                                      std::string_view family, bool bold) {
    FontFace* f = face(family, pixelSize, bold);
    if (!f) return {};
    engine::Image image = render(*f, utf8);
    // render() gives white pixels, so the colour replaces their RGB while alpha is multiplied: an
    // edge pixel of 128 with color.a at 0.5 becomes 64. Channels are expected within 0 to 1, as
    // the casts do not clamp.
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
