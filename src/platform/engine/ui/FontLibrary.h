#pragma once
// Fonts found through fontconfig (DejaVu Sans unless told) and opened with SDL_ttf, one face per
// file and pixel size. A line is taken as it stands on screen from left to right (the Arabic text
// shaper gives Arabic lines in that order) and cut into runs (TextRuns.h): Arabic letters go to the
// Arabic font and are shaped right to left so that they join; every run tells SDL_ttf its own
// direction and script before it is measured or drawn.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct SDL_Surface;

namespace pool::engine::ui {

class FontFace;
struct TextRun;

class FontLibrary {
  public:
    static constexpr std::string_view kDefaultFamily = "DejaVu Sans";
    /// The family that draws Arabic letters and digits, whatever the text's own font.
    static constexpr std::string_view kArabicFamily = "Noto Sans Arabic UI";

    FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    bool ready() const { return ready_; }
    /// The file fontconfig picks for the family (another family's when it has none; logged), or "".
    std::string findFile(std::string_view family, bool bold);
    /// What tells the family's font file from another or from a later version of it: its path,
    /// size and time ("" without one), for caches of drawn text.
    std::string fileIdentity(std::string_view family, bool bold);
    /// A face of the family at a pixel size (em height); null when no font can be opened.
    FontFace* face(std::string_view family, int pixelSize, bool bold = false);

    /// Width in pixels of one line of text.
    float measure(FontFace& face, std::string_view utf8);
    /// Distance in pixels from one line to the next.
    int lineHeight(FontFace& face);
    /// One line of text as white pixels with alpha (tint it when drawing); empty for empty text.
    engine::Image render(FontFace& face, std::string_view utf8);
    /// One line of text in a colour, e.g. for procedural pictures; empty when no font opens.
    engine::Image renderText(std::string_view utf8, int pixelSize, Color color = Color::white(),
                             std::string_view family = kDefaultFamily, bool bold = false);

  private:
    /// The face that draws a run of a text set in `face`.
    FontFace& faceFor(FontFace& face, const TextRun& run);
    float measureRun(FontFace& face, const TextRun& run);
    SDL_Surface* renderRun(FontFace& face, const TextRun& run);
    engine::Image renderRuns(FontFace& face, const std::vector<TextRun>& runs);

    bool ttf_ = false;
    bool ready_ = false;
    struct FcConfigDeleter {
        void operator()(void* config) const;
    };
    std::unique_ptr<void, FcConfigDeleter> config_;
    std::map<std::tuple<std::string, bool>, std::string> files_;
    std::map<std::tuple<std::string, int>, std::unique_ptr<FontFace>> faces_;
};

}  // namespace pool::engine::ui
