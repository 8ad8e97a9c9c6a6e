#include "ArabicShaper.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace pool::text {

namespace {

using Line = std::vector<FriBidiChar>;

Line decode(std::string_view utf8) {
    Line out(utf8.size() + 1);
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                   static_cast<FriBidiStrIndex>(utf8.size()), out.data());
    out.resize(static_cast<std::size_t>(std::max<FriBidiStrIndex>(n, 0)));
    return out;
}

std::string encode(const Line& line) {
    if (line.empty()) return {};
    std::string out(line.size() * 4 + 1, '\0');
    FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, line.data(),
                                                   static_cast<FriBidiStrIndex>(line.size()), out.data());
    out.resize(static_cast<std::size_t>(std::max<FriBidiStrIndex>(n, 0)));
    return out;
}

void applyOptions(Line& line, ShapeOptions options) {
    if (!options.tashkeel)
        line.erase(std::remove_if(line.begin(), line.end(), [](FriBidiChar c) { return isTashkeel(c); }),
                   line.end());
    if (options.hinduNumbers)
        for (FriBidiChar& c : line)
            if (c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
}

/// A line with any right-to-left letter is an Arabic (or Hebrew) sentence, even when it starts
/// with a Latin name: "Ahmed" followed by Arabic words reads "Ahmed" first, at the right.
FriBidiParType baseDirection(const Line& line) {
    bool rtl = std::any_of(line.begin(), line.end(), [](FriBidiChar c) { return isRightToLeftLetter(c); });
    return rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
}

/// The line in visual order, its brackets mirrored where they stand in right-to-left runs.
/// Combining marks stay after their letter, as a left-to-right string needs them.
Line reorder(Line line) {
    auto len = static_cast<FriBidiStrIndex>(line.size());
    if (len == 0) return line;
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    fribidi_get_bidi_types(line.data(), len, types.data());
    fribidi_get_bracket_types(line.data(), len, types.data(), brackets.data());
    FriBidiParType base = baseDirection(line);
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0)
        return line;  // only on allocation failure; the logical order is the best left
    fribidi_shape_mirroring(levels.data(), len, line.data());
    Line visual = line;
    if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), len, 0, base, levels.data(), visual.data(),
                             nullptr) == 0)
        return line;
    return visual;
}

std::string shapeOne(std::string_view logical, ShapeOptions options) {
    Line line = decode(logical);
    applyOptions(line, options);
    return encode(reorder(std::move(line)));
}

}  // namespace

bool isRightToLeftLetter(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9) &&
            !isTashkeel(c)) ||
           (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

bool isTashkeel(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED);
}

std::string shapeArabicLine(std::string_view logical, ShapeOptions options) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t feed = logical.find('\n', start);
        out += shapeOne(logical.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start),
                        options);
        if (feed == std::string_view::npos) return out;
        out += '\n';
        start = feed + 1;
    }
}

}  // namespace pool::text
