// Texts with the system's fonts: wrapped lines and their first characters, Arabic presentation
// forms drawn left to right as given, and Arabic letters in visual order joined by the Arabic font.

#include "UiFixture.h"
#include "platform/engine/ui/Utf8.h"

namespace pool::engine::ui {
namespace {

class TextTest : public UiFixture {
  protected:
    Text& text(const std::string& content, float width, int size = 30) {
        GameObject& o = element("Text", {0, 0, width, 400});
        auto& t = o.addComponent<Text>();
        t.text = content;
        t.fontSize = size;
        return t;
    }
};

TEST_F(TextTest, ALongTextAtANarrowWidthReportsTheFirstCharacterOfEveryWrappedLine) {
    const std::string content =
        "A player who pockets the eight ball before clearing every ball of the group loses the match at once";
    Text& t = text(content, 260);
    const auto& lines = t.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].firstCharacter, 0);
    FontLibrary& fonts = ui.fonts();
    FontFace* face = fonts.face("DejaVu Sans", 30);
    ASSERT_NE(face, nullptr);
    std::size_t covered = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const TextLine& line = lines[i];
        EXPECT_EQ(line.firstByte, covered);  // the lines follow each other with nothing left out
        EXPECT_EQ(line.firstCharacter, utf8::countBefore(content, line.firstByte));
        std::string_view shown = lineText(content, line);
        while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
        EXPECT_LE(fonts.measure(*face, shown), 260);
        if (i + 1 < lines.size()) {
            // Each line is as long as fits: with the next word it would be too wide.
            std::string_view rest = std::string_view(content).substr(line.firstByte + line.byteLength);
            std::string withNext = std::string(shown) + " " + std::string(rest.substr(0, rest.find(' ')));
            EXPECT_GT(fonts.measure(*face, withNext), 260);
            EXPECT_NE(content[line.firstByte + line.byteLength], ' ');  // a line starts on a word
        }
        covered += line.byteLength;
    }
    EXPECT_EQ(covered, content.size());
}

TEST_F(TextTest, TheLayoutFollowsChangesOfTextAndWidth) {
    Text& t = text("short", 1000);
    EXPECT_EQ(t.lines().size(), 1u);
    t.text = "a somewhat longer text that needs two lines at this width";
    t.getComponent<RectTransform>()->sizeDelta.x = 400;
    EXPECT_GE(t.lines().size(), 2u);
    t.wrap = false;
    EXPECT_EQ(t.lines().size(), 1u);
    EXPECT_GT(t.preferredWidth(), 400);
    EXPECT_GT(t.preferredHeight(), 30);
}

/// The columns of a picture that hold ink.
std::vector<bool> inkColumns(const engine::Image& image) {
    std::vector<bool> ink(static_cast<std::size_t>(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y).a > 0.3f) ink[static_cast<std::size_t>(x)] = true;
    return ink;
}

TEST_F(TextTest, ArabicPresentationFormsAreDrawnLeftToRightAsGiven) {
    // Alef (final form) then meem (initial form): two glyphs of very different widths.
    const std::string alef = "\xEF\xBA\x8E", meem = "\xEF\xBB\xA3";
    FontLibrary& fonts = ui.fonts();
    engine::Image a = fonts.renderText(alef, 60), m = fonts.renderText(meem, 60);
    engine::Image am = fonts.renderText(alef + meem, 60), ma = fonts.renderText(meem + alef, 60);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(m.empty());
    EXPECT_NE(a.width(), m.width());
    EXPECT_NEAR(am.width(), a.width() + m.width(), 3);  // no ligature, no reordering, no shaping changes
    // The first glyph given stands on the left: the left part of "alef meem" is the alef alone.
    auto inkAm = inkColumns(am), inkA = inkColumns(a), inkMa = inkColumns(ma), inkM = inkColumns(m);
    EXPECT_TRUE(std::equal(inkA.begin(), inkA.end(), inkAm.begin()));
    EXPECT_TRUE(std::equal(inkM.begin(), inkM.end(), inkMa.begin()));
    EXPECT_FALSE(std::equal(inkA.begin(), inkA.end(), inkMa.begin()));
}

/// True when some column between the first and the last inked one has no ink.
bool hasGap(const std::vector<bool>& ink) {
    auto first = std::find(ink.begin(), ink.end(), true);
    auto last = std::find(ink.rbegin(), ink.rend(), true).base();
    return first < last && std::find(first, last, false) != last;
}

TEST_F(TextTest, ArabicLettersGivenInVisualOrderAreJoined) {
    // Dal then beh as they stand on screen is the word beh-dal: beh joins dal, one stroke.
    // Beh then dal on screen is dal-beh: dal never joins the letter after it, so a gap.
    FontLibrary& fonts = ui.fonts();
    const std::string beh = "\xD8\xA8", dal = "\xD8\xAF";
    engine::Image joined = fonts.renderText(dal + beh, 60), apart = fonts.renderText(beh + dal, 60);
    ASSERT_FALSE(joined.empty());
    ASSERT_FALSE(apart.empty());
    EXPECT_FALSE(hasGap(inkColumns(joined)));
    EXPECT_TRUE(hasGap(inkColumns(apart)));
}

TEST_F(TextTest, LamAlefBecomesOneLigature) {
    FontLibrary& fonts = ui.fonts();
    FontFace* face = fonts.face("DejaVu Sans", 60);
    ASSERT_NE(face, nullptr);
    const std::string alef = "\xD8\xA7", lam = "\xD9\x84";
    float ligature = fonts.measure(*face, alef + lam);  // visual order of lam-alef
    EXPECT_GT(ligature, 0);
    EXPECT_LT(ligature, fonts.measure(*face, alef) + fonts.measure(*face, lam) - 5);
}

TEST_F(TextTest, ALatinNameInAnArabicLineIsDrawnAsItIsAlone) {
    // The name's ink on the left of "Ahmed" + blank + an Arabic word is the ink of "Ahmed" alone.
    FontLibrary& fonts = ui.fonts();
    engine::Image name = fonts.renderText("Ahmed", 60);
    engine::Image line = fonts.renderText("Ahmed \xD9\x85\xD8\xB1", 60);
    ASSERT_GT(line.width(), name.width());
    auto inkName = inkColumns(name), inkLine = inkColumns(line);
    EXPECT_TRUE(std::equal(inkName.begin(), inkName.end(), inkLine.begin()));
}

TEST_F(TextTest, AMixedLineIsDrawnAsWideAsItMeasures) {
    // Arabic words, blanks and digits in runs of three fonts and both directions: no blank is lost.
    FontLibrary& fonts = ui.fonts();
    FontFace* face = fonts.face("DejaVu Sans", 40);
    ASSERT_NE(face, nullptr);
    for (const char* line : {"\xD8\xAF\xD9\x82 \xD9\xA1\xD9\xA5 \xD8\xAD\xD8\xA9", "\xD8\xAF\xD9\x82 15 Ahmed",
                             "(\xD9\x85\xD8\xB9\xD9\x86)"}) {
        SCOPED_TRACE(line);
        engine::Image image = fonts.render(*face, line);
        EXPECT_NEAR(image.width(), fonts.measure(*face, line), 3);
    }
}

TEST_F(TextTest, TheDefaultFamilyIsFoundThroughFontconfig) {
    std::string file = ui.fonts().findFile("DejaVu Sans", false);
    EXPECT_NE(file.find("DejaVuSans"), std::string::npos) << file;
    EXPECT_NE(ui.fonts().findFile("DejaVu Sans", true).find("Bold"), std::string::npos);
}

}  // namespace
}  // namespace pool::engine::ui
