// Line breaking with a fixed-width measure: every character is 10 units wide.

#include "platform/engine/ui/TextLayout.h"
#include "platform/engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace pool::engine::ui {
namespace {

// Counting characters keeps a three-byte Arabic letter as wide as a Latin one, so the expected
// breaks can be worked out by hand.
float tenPerCharacter(std::string_view s) {
    return 10.0f * utf8::count(s);
}

// Cuts the lines out by their byte offsets and copies them, so a wrong firstByte or byteLength
// shows up as wrong text.
std::vector<std::string> texts(std::string_view text, const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines) out.emplace_back(text.substr(l.firstByte, l.byteLength));
    return out;
}

struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;  // each line with its trailing blank or line feed
    std::vector<int> firstCharacters;
};

// Blanks stay at the end of the line they follow and may hang over the width: "spaces   " is 90
// wide in 60, but its word fits. A word wider than the line is cut where it fills up, four
// characters at width 40. A final line feed opens one more empty line, and an empty text still has
// one line.
TEST(TextLayoutTest, BreaksAfterBlanksAtLineFeedsAndInsideTooLongWords) {
    const WrapCase cases[] = {
        {"the quick brown fox", 100, {"the quick ", "brown fox"}, {0, 10}},
        {"the quick brown fox", 60, {"the ", "quick ", "brown ", "fox"}, {0, 4, 10, 16}},
        {"abcdefghij xy", 40, {"abcd", "efgh", "ij ", "xy"}, {0, 4, 8, 11}},
        {"one\ntwo three", 50, {"one\n", "two ", "three"}, {0, 4, 8}},
        {"ends\n", 100, {"ends\n", ""}, {0, 5}},
        {"", 100, {""}, {0}},
        {"spaces   at end   ", 60, {"spaces   ", "at end   "}, {0, 9}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto lines = layoutLines(c.text, c.width, true, tenPerCharacter);
        EXPECT_EQ(texts(c.text, lines), c.lines);
        std::vector<int> firsts;
        for (auto& l : lines) firsts.push_back(l.firstCharacter);
        EXPECT_EQ(firsts, c.firstCharacters);
    }
}

TEST(TextLayoutTest, CountsCharactersNotBytesForTheFirstCharacter) {
    // Arabic presentation forms take three bytes each in UTF-8.
    std::string text = "\xEF\xBB\xA3\xEF\xBA\xAE \xEF\xBA\xA3\xEF\xBA\x92 \xEF\xBA\x8E";
    // Two letters and a blank fill the 30 units exactly. Each such line is 3 characters but 3 + 3
    // + 1 = 7 bytes, so the third line starts at character 6 and byte 14.
    auto lines = layoutLines(text, 30, true, tenPerCharacter);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].firstCharacter, 3);
    EXPECT_EQ(lines[1].firstByte, 7u);
    EXPECT_EQ(lines[2].firstCharacter, 6);
    EXPECT_EQ(lines[2].firstByte, 14u);
    EXPECT_EQ(lineText(text, lines[2]), "\xEF\xBA\x8E");
}

// The width of 10 holds a single character, yet it is ignored when wrapping is off.
TEST(TextLayoutTest, WithoutWrappingOnlyLineFeedsBreak) {
    auto lines = layoutLines("a long line\nnext", 10, false, tenPerCharacter);
    EXPECT_EQ(texts("a long line\nnext", lines), (std::vector<std::string>{"a long line\n", "next"}));
}

TEST(Utf8Test, WalksMalformedBytesOneAtATime) {
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    // The five bytes count as four characters: a, the lone C3, b, and E2 82 together.
    std::string bad =
        "a\xC3"
        "b\xE2\x82";
    EXPECT_EQ(utf8::count(bad), 4);
    EXPECT_EQ(utf8::previous(bad, bad.size()), 3u);  // the cut-off sequence is one character
    EXPECT_EQ(utf8::decode("\xC3\xA9", 0), U'\u00e9');
    EXPECT_EQ(utf8::offsetOf("\xC3\xA9x", 1), 2u);
}

}  // namespace
}  // namespace pool::engine::ui
