/*
 * Turns logical-order text into lines that read correctly once wrapped. The source goes into
 * EnterText, takeSource splits it into Holder, and fix shapes each source line, has the element
 * wrap it, and joins the cut lines into TextHolder. The element's own text serves as scratch space
 * during that work, so its width and font decide where lines break. FixedText is shared between
 * cutVisualLines and fix and holds one source line at a time.
 */
#include "TextFixer.h"

#include "game/i18n/Language.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Utf8.h"
#include "platform/text/ArabicShaper.h"

#include <algorithm>

namespace pool::game {

namespace {

namespace utf8 = engine::ui::utf8;
using Alignment = engine::ui::Text::Alignment;

// Line feeds are dropped and empty lines kept: "a\n\nb" gives "a", "" and "b", and an empty text
// gives one empty line.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t feed = text.find('\n', start);
        lines.emplace_back(text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start));
        if (feed == std::string_view::npos) return lines;
        start = feed + 1;
    }
}

// A cut line can still end in the space or line feed at which it wrapped. A line of nothing else
// becomes empty, which fix skips.
std::string trimmedLine(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
    return s;
}

bool readsRightToLeft(std::string_view text) {
    // Steps by whole characters, since a letter can take several bytes in UTF-8.
    for (std::size_t i = 0; i < text.size(); i = utf8::next(text, i))
        if (text::isRightToLeftLetter(utf8::decode(text, i))) return true;
    return false;
}

/// The mirror of a left-aligned text; centred and right-aligned texts keep their place.
Alignment rightToLeft(Alignment a) {
    switch (a) {
        case Alignment::UpperLeft: return Alignment::UpperRight;
        case Alignment::MiddleLeft: return Alignment::MiddleRight;
        case Alignment::LowerLeft: return Alignment::LowerRight;
        default: return a;
    }
}

}  // namespace

TextFixer& TextFixer::setArabicText(engine::ui::Text& text, std::string_view logical) {
    auto* fixer = text.gameObject().getComponent<TextFixer>();
    if (!fixer) fixer = &text.gameObject().addComponent<TextFixer>();
    fixer->myText = &text;
    fixer->EnterText = std::string(logical);
    fixer->takeSource();  // the new text, also for a fixer that took an earlier one
    fixer->ToArabicText();
    return *fixer;
}

void TextFixer::show(engine::ui::Text& text, std::string_view logical) {
    if (readsRightToLeft(logical)) {
        setArabicText(text, logical);
        return;
    }
    text.text = std::string(logical);
    if (auto* fixer = text.gameObject().getComponent<TextFixer>()) {
        fixer->EnterText = text.text;  // an earlier Arabic text must not come back
        fixer->takeSource();
    }
}

std::string TextFixer::sourceOf(const engine::ui::Text& text) {
    auto* fixer = text.gameObject().getComponent<TextFixer>();
    // The source counts only while the element still shows the last result. If other code has
    // written to the element since, EnterText is out of date and the shown text is returned.
    return fixer && fixer->TextHolder == text.text ? fixer->EnterText : text.text;
}

void TextFixer::start() {
    if (!isArabic(engine())) return;
    SetPlayerNameInArabic();
}

void TextFixer::SetPlayerNameInArabic() {
    // Splits EnterText again on each call, so a change made after an earlier run takes effect,
    // unlike in ToArabicText.
    takeSource();
    fix();
}

void TextFixer::ToArabicText() {
    // A fixer attached this frame has not taken its text yet: take it now, so that the text shows
    // at once rather than a frame later.
    if (!holderTaken_) takeSource();
    fix();
}

void TextFixer::takeSource() {
    if (!myText) myText = gameObject().getComponent<engine::ui::Text>();
    Holder = splitLines(EnterText);
    holderTaken_ = true;
}

int TextFixer::cutVisualLines() {
    // The text was assigned just before, so the layout has to run now for lines() to describe it.
    myText->layoutNow();
    const auto& lines = myText->lines();
    // Clears what the previous source line left, because fix walks all the slots and would show
    // old lines again.
    std::fill(FixedText.begin(), FixedText.end(), std::string());
    if (lines.size() > FixedText.size())
        log::warn("text fixer: '{}' wraps into {} lines; only the first {} are kept", gameObject().name(),
                  lines.size(), FixedText.size());
    const std::string& text = myText->text;
    int count = static_cast<int>(std::min(lines.size(), FixedText.size()));
    for (int i = 0; i < count; ++i) {
        startIndex = lines[static_cast<std::size_t>(i)].firstCharacter;
        // A line ends where the next one starts, and the last one ends with the text: starts 0 and
        // 12 in 20 characters give 0-12 and 12-20. Comparing with lines.size() rather than count
        // keeps the last slot from swallowing the lines that were cut off.
        endIndex = i + 1 < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i) + 1].firstCharacter
                                                          : utf8::count(text);
        length = endIndex - startIndex;
        // The layout counts characters but substr counts bytes, so both ends are converted first.
        std::size_t from = utf8::offsetOf(text, startIndex), to = utf8::offsetOf(text, endIndex);
        FixedText[static_cast<std::size_t>(i)] = text.substr(from, to - from);
        log::debug("text fixer: line {} '{}'", i, FixedText[static_cast<std::size_t>(i)]);
    }
    return count;
}

void TextFixer::fix() {
    if (!myText) myText = gameObject().getComponent<engine::ui::Text>();
    if (!myText) {
        log::warn("text fixer on '{}' has no text element", gameObject().name());
        return;
    }
    // Each run starts afresh: fixing the same text twice must not show it twice.
    std::vector<std::string> shownLines;
    bool wrapped = false;
    for (const std::string& source : Holder) {
        // Blank source lines are left out of the result.
        if (source.empty()) continue;
        // Shaping yields visual order, which puts the start of a right-to-left sentence at the end
        // of the string. Wrapping therefore leaves the first words on the bottom line, and the
        // loop below reverses the lines.
        myText->text = text::shapeArabicLine(source, {.tashkeel = false, .hinduNumbers = false});
        int count = cutVisualLines();
        myText->text.clear();
        // A line with no right-to-left letter (a Latin name, say) reads top down as it is.
        bool backwards = readsRightToLeft(source);
        wrapped = wrapped || (count > 1 && backwards);
        for (int k = 0; k < kVisualLines; ++k) {
            // With three wrapped lines, slots 29 to 3 are empty and skipped, then 2, 1 and 0
            // follow, so the bottom line comes out first.
            int i = backwards ? kVisualLines - 1 - k : k;
            std::string line = trimmedLine(FixedText[static_cast<std::size_t>(i)]);
            if (!line.empty()) shownLines.push_back(std::move(line));
        }
    }
    TextHolder.clear();
    for (const std::string& line : shownLines) TextHolder += (TextHolder.empty() ? "" : "\n") + line;
    myText->text = TextHolder;
    // Repeated runs are harmless, since a right alignment maps to itself.
    if (wrapped) myText->alignment = rightToLeft(myText->alignment);
}

}  // namespace pool::game
