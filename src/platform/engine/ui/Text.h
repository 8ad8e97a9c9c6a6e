#pragma once
// A text in its rectangle: font (through fontconfig), size in canvas units, colour, alignment,
// wrapping at the rectangle's width. The wrapped lines, with the first character of each, are
// known after a layout: lines() lays the text out when anything changed.

#include "FontLibrary.h"
#include "Graphic.h"
#include "TextLayout.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Uncopied.h"

#include <memory>
#include <string>
#include <vector>

namespace pool::engine::ui {

class Text : public Graphic {
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    Text() { raycastTarget = false; }

    std::string text;
    std::string font{FontLibrary::kDefaultFamily};
    /// The em height in canvas units.
    int fontSize = 14;
    bool bold = false;
    Alignment alignment = Alignment::UpperLeft;
    /// Breaks lines at the rectangle's width; off, only line feeds break.
    bool wrap = true;
    /// Hides lines that do not fit entirely in the rectangle's height.
    bool truncate = false;
    float lineSpacing = 1;
    /// A text field's blinking caret after the last character.
    bool showCaret = false;

    /// The wrapped lines of the current text at the current width (laid out now if needed).
    const std::vector<TextLine>& lines();
    /// Lays the text out now.
    void layoutNow();
    /// The widest line and the height of all lines, in canvas units.
    float preferredWidth();
    float preferredHeight();

    void drawUi(const UiDraw& draw) override;

  private:
    struct Key {
        std::string text, font;
        int fontSize = 0;
        bool bold = false, wrap = false;
        float width = 0, lineSpacing = 0;
        bool operator==(const Key&) const = default;
    };
    struct RenderedLine {
        std::shared_ptr<Texture> texture;
        int pixelSize = 0;
    };
    FontLibrary* fonts() const;
    Key currentKey() const;
    float lineHeight(FontLibrary& fonts, int pixelSize) const;
    void renderLines(FontLibrary& fonts, int pixelSize);

    struct Layout {
        Key key;
        bool valid = false;
        std::vector<TextLine> lines;
        std::vector<float> widths;  // canvas units, per line
        float lineHeight = 0;       // canvas units
        std::vector<RenderedLine> rendered;
    };
    Uncopied<Layout> layout_;
};

}  // namespace pool::engine::ui
