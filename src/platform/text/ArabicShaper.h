#pragma once
// The Arabic text shaper: turns one line of text in reading (logical) order into the order in
// which its characters stand on screen from left to right, by the Unicode bidirectional algorithm
// (FriBidi). Latin names and numbers inside an Arabic line keep their own left-to-right order and
// land where an Arabic reader expects them; brackets are mirrored. The letters stay the base
// Arabic letters: the UI text engine joins them (HarfBuzz) when it draws each Arabic run.
// Optionally drops the diacritics and writes the digits as Arabic-Indic (Hindu) digits.

#include <string>
#include <string_view>

namespace pool::text {

/// How a line is shaped.
struct ShapeOptions {
    /// Keeps the diacritics (tashkeel: fatha, damma, kasra, shadda, sukun, tanween, ...).
    bool tashkeel = true;
    /// Writes 0-9 as the Arabic-Indic digits U+0660-U+0669.
    bool hinduNumbers = true;
};

/// One line of UTF-8 text in visual order. A line with an Arabic or Hebrew letter is read right to
/// left; a line without one keeps its order. Line feeds split it into lines shaped one by one.
std::string shapeArabicLine(std::string_view logical, ShapeOptions options = {});

/// True for the letters of right-to-left scripts (Hebrew, Arabic and its supplements).
bool isRightToLeftLetter(char32_t c);
/// True for Arabic diacritics that the `tashkeel` option drops.
bool isTashkeel(char32_t c);

}  // namespace pool::text
