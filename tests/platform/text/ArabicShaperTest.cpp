// The shaper against lines whose visual order is worked out by hand: each Arabic word reversed,
// Latin names and numbers kept in their own order, punctuation at the end of the sentence (its
// left), brackets mirrored.

#include "platform/text/ArabicShaper.h"

#include <gtest/gtest.h>

#include <string>

namespace pool::text {
namespace {

std::string bytes(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

struct Case {
    const char* name;
    const char8_t* logical;
    bool tashkeel;
    bool hinduNumbers;
    const char8_t* visual;
};

const Case kCases[] = {
    {"OneWord", u8"مرحبا", true, false, u8"ابحرم"},
    {"TwoWords", u8"حظ سعيد", true, false, u8"ديعس ظح"},
    {"LatinNameFirst", u8"Ahmed تحطيم", true, false, u8"ميطحت Ahmed"},
    {"LatinNameInside", u8"العب مع Ahmed Ali الآن", true, false, u8"نآلا Ahmed Ali عم بعلا"},
    {"NumberAfterWord", u8"اللاعب 1", true, false, u8"1 بعاللا"},
    {"NumberInside", u8"استراحة 15 دقيقة؟", true, false, u8"؟ةقيقد 15 ةحارتسا"},
    {"HinduDigits", u8"استراحة 15 دقيقة؟", true, true, u8"؟ةقيقد ١٥ ةحارتسا"},
    {"ExclamationMark", u8"كنت جيده!", true, false, u8"!هديج تنك"},
    {"FullStopBetweenSentences", u8"انت خسرت . حظا سعيدا", true, false, u8"اديعس اظح . ترسخ تنا"},
    {"BracketsMirrored", u8"(نعم)", true, false, u8"(معن)"},
    {"LatinOnlyUnchanged", u8"O'RLY?!", true, false, u8"O'RLY?!"},
    {"LatinOnlyDigitsWestern", u8"Player 15", true, false, u8"Player 15"},
    {"DiacriticsDropped", u8"مَرْحَبًا", false, false, u8"ابحرم"},
    {"DiacriticsKeptOnTheirLetter", u8"مَرْ", true, false, u8"رْمَ"},
    {"Empty", u8"", true, false, u8""},
    {"EachLineOnItsOwn", u8"نعم\nلا 2", true, false, u8"معن\n2 ال"},
};

class ShaperCase : public ::testing::TestWithParam<Case> {};

TEST_P(ShaperCase, GivesTheVisualOrder) {
    const Case& c = GetParam();
    EXPECT_EQ(shapeArabicLine(bytes(c.logical), {.tashkeel = c.tashkeel, .hinduNumbers = c.hinduNumbers}),
              bytes(c.visual));
}

INSTANTIATE_TEST_SUITE_P(Lines, ShaperCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ArabicShaper, HinduDigitsByDefaultAndOnlyForWesternDigits) {
    EXPECT_EQ(shapeArabicLine("Player 2 of 10"), bytes(u8"Player \u0662 of \u0661\u0660"));
}

TEST(ArabicShaper, ClassifiesLettersAndMarks) {
    EXPECT_TRUE(isRightToLeftLetter(U'\u0628'));   // beh
    EXPECT_TRUE(isRightToLeftLetter(U'\u05D0'));   // alef (Hebrew)
    EXPECT_FALSE(isRightToLeftLetter(U'\u0661'));  // Arabic-Indic one: a number, not a letter
    EXPECT_FALSE(isRightToLeftLetter(U'\u064E'));  // fatha
    EXPECT_FALSE(isRightToLeftLetter(U'a'));
    EXPECT_TRUE(isTashkeel(U'\u0651'));  // shadda
    EXPECT_FALSE(isTashkeel(U'\u0627'));
}

}  // namespace
}  // namespace pool::text
