#pragma once
// Puts an Arabic text into its element so that a wrapped text reads in order. The text is shaped
// one source line at a time (visual order, joined letters); the element lays it out at its width
// and reports where each wrapped line starts; the wrapped lines are cut there and put back bottom
// line first, one per line, so that the first words of the sentence stand on the top line. A
// wrapped text is set right-aligned, as Arabic readers expect, unless it is centred.

#include "platform/engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace pool::engine::ui {
class Text;
}

namespace pool::game {

class TextFixer : public engine::Component {
  public:
    static constexpr int kVisualLines = 30;
    static constexpr int kSourceLines = 5;

    /// The element whose content is fixed (its own text element).
    engine::ui::Text* myText = nullptr;
    /// Start (in characters) of the visual line being cut.
    int startIndex = 0;
    /// End (exclusive) of that visual line.
    int endIndex = 0;
    /// endIndex - startIndex.
    int length = 0;
    /// Kept for the scene files that set it; nothing reads it.
    int j = 0;
    /// The source text, in reading order; line feeds separate source lines.
    std::string EnterText;
    /// The visual lines of the current source line.
    std::vector<std::string> FixedText = std::vector<std::string>(kVisualLines);
    /// The source lines (EnterText split at line feeds).
    std::vector<std::string> Holder = std::vector<std::string>(kSourceLines);
    /// The result of the last run.
    std::string TextHolder;

    /// Attaches a fixer to the element (or takes the one it has), gives it the text and fixes it now.
    static TextFixer& setArabicText(engine::ui::Text& text, std::string_view logical);
    /// Puts a text that may hold Arabic (a name, a chat phrase) into its element: through the fixer
    /// when it has right-to-left letters, whatever the language, since unshaped it reads backwards.
    static void show(engine::ui::Text& text, std::string_view logical);
    /// The element's text in reading order: what a fixer was given, or the text as it is.
    static std::string sourceOf(const engine::ui::Text& text);

    /// In Arabic only: fixes EnterText into its own element.
    void start() override;
    /// Fixes EnterText whatever the language (a player name that is not plain letters and digits).
    void SetPlayerNameInArabic();
    /// Fixes the current source lines (EnterText, when they were never taken from it).
    void ToArabicText();

  private:
    void takeSource();
    void fix();
    /// Cuts the element's laid-out text into FixedText; the number of visual lines.
    int cutVisualLines();
    bool holderTaken_ = false;
};

}  // namespace pool::game
