#pragma once
// Fonts found through fontconfig (DejaVu Sans unless told) and opened with SDL_ttf, one face per
// file and pixel size. Before each measure or render it tells SDL_ttf the run's direction and
// script: a run with Hebrew or Arabic base letters is shaped right to left; everything else,
// including text already shaped into Arabic presentation forms, is laid out left to right as given.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

namespace pool::engine::ui {

class FontFace;

class FontLibrary {
  public:
    static constexpr std::string_view kDefaultFamily = "DejaVu Sans";

    FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    bool ready() const { return ready_; }
    /// The file fontconfig picks for the family (another family's when it has none; logged), or "".
    std::string findFile(std::string_view family, bool bold);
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
    void prepareRun(FontFace& face, std::string_view utf8);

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
