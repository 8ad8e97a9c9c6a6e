// Cutting a visual line into runs of one font and direction.

#include "platform/engine/ui/TextRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pool::engine::ui {
namespace {

using Script = TextRun::Script;

// A char8_t literal does not convert to std::string, and reading its bytes through char is
// allowed.
std::string bytes(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

// Text is what the run hands back: reading order for right-to-left runs, unchanged for the others.
struct Expected {
    Script script;
    const char8_t* text;
};

struct Case {
    const char* name;
    // The line as it stands on the screen, leftmost character first.
    const char8_t* visual;
    std::vector<Expected> runs;
};

class RunsCase : public ::testing::TestWithParam<Case> {};

// Runs are listed from left to right as on the line; only the inside of a right-to-left run is
// turned round. A blank between two Arabic words stays in their run, so the order of the words
// turns too, while a blank beside digits or a Latin name goes to a Latin run. "DigitsBetweenWords"
// therefore gives five runs. A mark still follows its own letter after the turn.
TEST_P(RunsCase, CutsTheLine) {
    const Case& c = GetParam();
    std::vector<TextRun> runs = splitRuns(bytes(c.visual));
    // Stops here on a different count, since the loop indexes the expected runs by the actual
    // ones.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].script, c.runs[i].script);
        EXPECT_EQ(runs[i].text, bytes(c.runs[i].text));
    }
}

// Arabic runs come back in reading order: the visual "ميطحت" is the word "تحطيم".
INSTANTIATE_TEST_SUITE_P(
    Lines, RunsCase,
    ::testing::Values(
        Case{"Latin", u8"It's your turn", {{Script::Latin, u8"It's your turn"}}},
        Case{"ArabicWord", u8"ميطحت", {{Script::Arabic, u8"تحطيم"}}},
        Case{"BlanksInsideOneArabicRun", u8"ديعس ظح", {{Script::Arabic, u8"حظ سعيد"}}},
        Case{"LatinNameOnTheRight", u8"ميطحت Ahmed", {{Script::Arabic, u8"تحطيم"}, {Script::Latin, u8" Ahmed"}}},
        Case{"DigitsBetweenWords",
             u8"ةقيقد ١٥ ةحارتسا",
             {{Script::Arabic, u8"دقيقة"}, {Script::Latin, u8" "}, {Script::ArabicDigits, u8"١٥"},
              {Script::Latin, u8" "}, {Script::Arabic, u8"استراحة"}}},
        Case{"MarksStayOnTheirLetter", u8"رْمَ", {{Script::Arabic, u8"مَرْ"}}},
        Case{"PunctuationIsDrawnAsGiven", u8"!ابحرم", {{Script::Latin, u8"!"}, {Script::Arabic, u8"مرحبا"}}},
        Case{"PresentationFormsAsGiven", u8"\uFE8E\uFE92", {{Script::Latin, u8"\uFE8E\uFE92"}}},
        Case{"Hebrew", u8"םולש", {{Script::Hebrew, u8"שלום"}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TextRuns, AnEmptyLineHasNoRun) {
    EXPECT_TRUE(splitRuns("").empty());
}

// Direction and font are separate answers: Arabic digits need the Arabic font but run left to
// right. All three runs hold the same "x", so the answers come from the script and not from the
// text.
TEST(TextRuns, EachRunSaysItsFontDirectionAndScript) {
    TextRun arabic{Script::Arabic, "x"}, digits{Script::ArabicDigits, "x"}, latin{Script::Latin, "x"};
    EXPECT_TRUE(arabic.rightToLeft() && arabic.arabicFont());
    EXPECT_TRUE(!digits.rightToLeft() && digits.arabicFont());
    EXPECT_TRUE(!latin.rightToLeft() && !latin.arabicFont());
    EXPECT_STREQ(arabic.scriptName(), "Arab");
    EXPECT_STREQ(latin.scriptName(), "Latn");
}

}  // namespace
}  // namespace pool::engine::ui
