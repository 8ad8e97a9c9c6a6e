#include "TextLayout.h"

#include "Utf8.h"

namespace pool::engine::ui {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

/// Places after each run of blanks in [start, end): where a line may break.
std::vector<std::size_t> breakOpportunities(std::string_view text, std::size_t start, std::size_t end) {
    std::vector<std::size_t> out;
    for (std::size_t i = start; i < end; ++i)
        if (isBlank(text[i]) && (i + 1 == end || !isBlank(text[i + 1]))) out.push_back(i + 1);
    return out;
}

/// The end of the longest start of `text[start, end)` that fits, breaking between characters;
/// at least one character so that the layout always moves on.
std::size_t fitCharacters(std::string_view text, std::size_t start, std::size_t end, float maxWidth,
                          const MeasureText& measure) {
    std::size_t fit = utf8::next(text, start);
    for (std::size_t at = utf8::next(text, fit); fit < end && at <= end; at = utf8::next(text, at)) {
        if (measure(text.substr(start, at - start)) > maxWidth) break;
        fit = at;
        if (at == end) break;
    }
    return fit;
}

/// Where the line that starts at `start` ends, within a paragraph ending at `end`.
std::size_t lineEnd(std::string_view text, std::size_t start, std::size_t end, float maxWidth,
                    const MeasureText& measure) {
    if (measure(trimTrailingBlanks(text.substr(start, end - start))) <= maxWidth) return end;
    std::size_t best = start;
    for (std::size_t at : breakOpportunities(text, start, end)) {
        if (measure(trimTrailingBlanks(text.substr(start, at - start))) > maxWidth) break;
        best = at;
    }
    return best > start ? best : fitCharacters(text, start, end, maxWidth, measure);
}

}  // namespace

std::vector<TextLine> layoutLines(std::string_view text, float maxWidth, bool wrap,
                                  const MeasureText& measure) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t feed = text.find('\n', start);
        std::size_t paragraphEnd = feed == std::string_view::npos ? text.size() : feed;
        std::size_t end = wrap ? lineEnd(text, start, paragraphEnd, maxWidth, measure) : paragraphEnd;
        bool lastOfParagraph = end >= paragraphEnd;
        std::size_t next = lastOfParagraph && feed != std::string_view::npos ? feed + 1 : end;
        lines.push_back({utf8::countBefore(text, start), start, next - start});
        if (lastOfParagraph && feed == std::string_view::npos) break;
        start = next;
    }
    return lines;
}

std::string_view lineText(std::string_view text, const TextLine& line) {
    std::string_view s = text.substr(line.firstByte, line.byteLength);
    if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    return s;
}

}  // namespace pool::engine::ui
