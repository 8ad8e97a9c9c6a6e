#pragma once
// A line of text as it stands on screen from left to right, cut into runs that one font draws in
// one direction. Arabic letters are drawn by the Arabic font: their run is handed to the shaper
// (HarfBuzz inside SDL_ttf) in reading order and right to left, so the letters join, and comes out
// in the order given. Hebrew runs do the same in the text's own font; everything else (Latin,
// digits, punctuation, Arabic already in presentation forms) is drawn left to right as given.

#include <string>
#include <string_view>
#include <vector>

namespace pool::engine::ui {

/// One run of a line: the text to hand to the font, the font it needs and how to shape it.
struct TextRun {
    enum class Script { Latin, Arabic, ArabicDigits, Hebrew };
    Script script = Script::Latin;
    /// In reading order: reversed from the line for right-to-left runs (marks kept on their letter).
    std::string text;

    bool rightToLeft() const { return script == Script::Arabic || script == Script::Hebrew; }
    /// Drawn by the Arabic font rather than the text's own.
    bool arabicFont() const { return script == Script::Arabic || script == Script::ArabicDigits; }
    /// The ISO 15924 name the shaper is told.
    const char* scriptName() const;
};

/// The runs of one visual line, left to right; blanks between two letters of one run join it.
std::vector<TextRun> splitRuns(std::string_view visualLine);

}  // namespace pool::engine::ui
