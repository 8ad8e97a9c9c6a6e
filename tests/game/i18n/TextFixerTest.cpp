// The text fixer on Arabic texts that wrap into one, two and several lines: the lines the element
// shows read top down in the order of the sentence.

#include "I18nFixture.h"
#include "game/i18n/TextFixer.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/text/ArabicShaper.h"

#include <sstream>
#include <vector>

namespace pool::game::testing {
namespace {

using engine::ui::Text;

// "No balls hit the ray after first contact": seven words, no digits.
const std::string kSentence = arabic(u8"لا كرات ضرب الشعاع بعد أول اتصال");

// Takes the lines as the element broke them, not as the string was written. Trailing spaces are
// cut so that joining the lines with one space gives the sentence back.
std::vector<std::string> shownLines(Text& t) {
    std::vector<std::string> out;
    for (const auto& line : t.lines()) {
        std::string s(engine::ui::lineText(t.text, line));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
    }
    return out;
}

// The share sets how often the sentence must break: at 1.2 it fits on one line, at 0.62 it needs
// two. At 0.3 a range is allowed, as the break points depend on the word widths; seven lines would
// be one word on each.
struct Wrap {
    const char* name;
    float widthShare;  // of the sentence's width on one line
    int minLines, maxLines;
};

class FixerWraps : public ::testing::TestWithParam<Wrap> {
  protected:
    FixerWraps() : root(freshConfigHome()) {}
    // Measures the shaped sentence, since joined letter forms can differ in width from the single
    // letters. The 40 is textElement()'s default size; the two have to change together, or the
    // shares no longer give the expected number of lines.
    float sentenceWidth() {
        auto& fonts = run.engine.system<engine::ui::UiSystem>()->fonts();
        return fonts.measure(*fonts.face("DejaVu Sans", 40), text::shapeArabicLine(kSentence, {false, false}));
    }
    std::filesystem::path root;
    GameRun run;
};

TEST_P(FixerWraps, ShownLinesReadTopDownInTheSentencesOrder) {
    const Wrap& w = GetParam();
    Text& t = run.textElement("", sentenceWidth() * w.widthShare);
    t.alignment = Text::Alignment::UpperLeft;
    TextFixer::setArabicText(t, kSentence);

    std::vector<std::string> lines = shownLines(t);
    ASSERT_GE(static_cast<int>(lines.size()), w.minLines);
    ASSERT_LE(static_cast<int>(lines.size()), w.maxLines);
    std::string read;
    // Each line is turned back by itself and the results are joined from the top down. If a
    // sentence A B C D were shaped whole to D C B A and then wrapped, the lines "D C" and "B A"
    // would read C D A B here and fail.
    for (const std::string& line : lines) read += (read.empty() ? "" : " ") + readingOrder(line);
    EXPECT_EQ(read, kSentence);
    // One line stays where the scene put it; wrapped Arabic lines are right-aligned.
    EXPECT_EQ(t.alignment, lines.size() == 1 ? Text::Alignment::UpperLeft : Text::Alignment::UpperRight);
}

INSTANTIATE_TEST_SUITE_P(Widths, FixerWraps,
                         ::testing::Values(Wrap{"OneLine", 1.2f, 1, 1}, Wrap{"TwoLines", 0.62f, 2, 2},
                                           Wrap{"SeveralLines", 0.3f, 3, 7}),
                         [](const ::testing::TestParamInfo<Wrap>& info) { return std::string(info.param.name); });

// Only prepares the folder; each test makes its own run, after the environment points to it.
class TextFixerTest : public ::testing::Test {
  protected:
    TextFixerTest() : root(freshConfigHome()) {}
    std::filesystem::path root;
};

TEST_F(TextFixerTest, OneLineIsTheShapedLineItself) {
    GameRun run;
    Text& t = run.textElement("", 1900);
    TextFixer::setArabicText(t, kSentence);
    EXPECT_EQ(t.text, text::shapeArabicLine(kSentence, {.tashkeel = false, .hinduNumbers = false}));
}

TEST_F(TextFixerTest, InEnglishItsStartLeavesTheTextAlone) {
    GameRun run;
    Text& t = run.textElement("as the scene wrote it", 1900);
    // The text is entered after the component is added but before the first frame, which is when
    // its start looks at it.
    t.gameObject().addComponent<TextFixer>().EnterText = kSentence;
    run.engine.runFrame();
    EXPECT_EQ(t.text, "as the scene wrote it");
}

TEST_F(TextFixerTest, InArabicItsStartFixesTheEnteredText) {
    GameRun run;
    run.preferences().setString("Language", "Arabic");
    Text& t = run.textElement("as the scene wrote it", 1900);
    t.gameObject().addComponent<TextFixer>().EnterText = kSentence;
    run.engine.runFrame();
    EXPECT_EQ(t.text, text::shapeArabicLine(kSentence, {.tashkeel = false, .hinduNumbers = false}));
}

TEST_F(TextFixerTest, AFixerAttachedThisFrameShowsItsTextAtOnce) {
    GameRun run;
    Text& t = run.textElement("", 1900);
    auto& fixer = t.gameObject().addComponent<TextFixer>();
    fixer.EnterText = kSentence;
    // No frame has run, so the fixer's own start has not happened yet; the call has to do the
    // whole work by itself.
    fixer.ToArabicText();
    EXPECT_EQ(t.text, fixer.TextHolder);
    EXPECT_FALSE(t.text.empty());
}

TEST_F(TextFixerTest, FixingTwiceDoesNotShowTheTextTwice) {
    GameRun run;
    // Narrow enough to wrap the sentence, so a second pass that started from the shown lines would
    // shape and order them again. Both ways in are tried: the fixer's own method, and
    // setArabicText() on an element that already has a fixer.
    Text& t = run.textElement("", 300);
    auto& fixer = TextFixer::setArabicText(t, kSentence);
    std::string once = t.text;
    fixer.ToArabicText();
    EXPECT_EQ(t.text, once);
    TextFixer::setArabicText(t, kSentence);
    EXPECT_EQ(t.text, once);
}

TEST_F(TextFixerTest, SourceLinesStayInTheirOrder) {
    GameRun run;
    Text& t = run.textElement("", 1900);
    const std::string yes = arabic(u8"نعم"), no = arabic(u8"لا");
    TextFixer::setArabicText(t, yes + "\n" + no);
    // Wide enough that nothing wraps, so the two lines come from the newline alone: each is shaped
    // by itself and the first stays on top.
    EXPECT_EQ(shownLines(t), (std::vector<std::string>{readingOrder(yes), readingOrder(no)}));
}

// Text without Arabic wraps as usual, first word on top, and keeps the element's left alignment
// although it takes more than one line.
TEST_F(TextFixerTest, AWrappedLatinNameKeepsItsLineOrder) {
    GameRun run;
    Text& t = run.textElement("", 400);
    TextFixer::setArabicText(t, "Alexander Maximilian Hawthorne");
    std::vector<std::string> lines = shownLines(t);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Alexander");
    EXPECT_EQ(t.alignment, Text::Alignment::UpperLeft);
}

TEST_F(TextFixerTest, KeepsAtMostThirtyWrappedLines) {
    GameRun run;
    const std::string word = arabic(u8"نعم");
    auto& fonts = run.engine.system<engine::ui::UiSystem>()->fonts();
    // One word fits in one and a half words' width and two do not, so the forty words below would
    // fill forty lines if there were no limit.
    Text& t = run.textElement("", fonts.measure(*fonts.face("DejaVu Sans", 40), word) * 1.5f);  // a word a line
    std::ostringstream words;
    for (int i = 0; i < 40; ++i) words << (i ? " " : "") << word;
    TextFixer::setArabicText(t, words.str());
    EXPECT_EQ(shownLines(t).size(), 30u);
}

}  // namespace
}  // namespace pool::game::testing
