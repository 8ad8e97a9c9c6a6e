#pragma once
// Breaks a text into lines no wider than a width: at line feeds, after blanks, and inside a word
// only when the word alone is too wide. Reports where each line starts, as the game's Arabic line
// fixer needs (the character index and the byte offset of the line's first character).

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace pool::engine::ui {

struct TextLine {
    int firstCharacter = 0;      // characters (code points) before the line
    std::size_t firstByte = 0;   // the same place as a byte offset into the UTF-8 text
    std::size_t byteLength = 0;  // bytes up to the next line, its trailing blanks and line feed included
};

/// Width of a run of text in the caller's units.
using MeasureText = std::function<float(std::string_view)>;

/// The lines of `text`; with `wrap` false it breaks at line feeds only. Always at least one line.
std::vector<TextLine> layoutLines(std::string_view text, float maxWidth, bool wrap,
                                  const MeasureText& measure);

/// The line's text without its trailing line feed.
std::string_view lineText(std::string_view text, const TextLine& line);

}  // namespace pool::engine::ui
