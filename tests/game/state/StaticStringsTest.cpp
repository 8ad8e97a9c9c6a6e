/*
 * Pins the texts, prices, rewards and switches of StaticStrings to literal values, so an intended
 * change there has to be made here too. The English and Arabic tables run in parallel: one index
 * stands for the same phrase or pack in both, and for packs also in the price list. The Arabic
 * texts are then gathered into one list and run through two helpers, one that walks the UTF-8 byte
 * by byte and one that looks for Arabic letters. The tests change nothing and can run in any
 * order.
 */
#include "game/state/StaticStrings.h"

#include <gtest/gtest.h>

#include <algorithm>

using pool::game::StaticStrings;

namespace {

// UTF-8 without stray continuation bytes, truncated sequences or impossible lead bytes.
int continuationBytes(unsigned char lead) {
    if (lead < 0x80) return 0;
    // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    // Ends at F4 because code points stop at U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    // Continuation bytes 80 to BF in the place of a lead byte, and C0, C1 and F5 to FF.
    return -1;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const int extra = continuationBytes(static_cast<unsigned char>(text[i]));
        // The last byte of the character is at i + extra and must lie inside the text: a lead byte
        // D8 at index 1 of a two-byte text needs index 2 and is refused. The test for -1 also
        // keeps the loop moving, since i would otherwise advance by 1 - 1 = 0.
        if (extra < 0 || i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            // Continuation bytes have the top bits 10, which leaves 2 after the shift. The cast
            // matters where char is signed, because these bytes would be negative there.
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += 1 + extra;
    }
    return true;
}

bool hasArabicLetter(std::string_view text) {
    // Arabic letters U+0600..U+06FF are encoded with lead bytes 0xD8..0xDB.
    return std::any_of(text.begin(), text.end(), [](char c) {
        // As a signed char, D8 would be -40 and the range check would fail. In well-formed text a
        // byte from D8 to DB is a lead byte, since continuation bytes end at BF.
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xD8 && b <= 0xDB;
    });
}

}  // namespace

TEST(StaticStrings, MatchTextsInBothLanguages) {
    EXPECT_EQ(StaticStrings::faultCueBallDidntStrike, "Cue ball didn't strike another ball");
    EXPECT_EQ(StaticStrings::invalidShotNoBandContact, "No balls hit the ray after first contact");
    EXPECT_EQ(StaticStrings::opponentIsBreaking, "is breaking");
    EXPECT_EQ(StaticStrings::offlineModePlayer2Name, "Player 2");
    // "You are breaking, good luck" (the break is the opening shot), not "You lost. Good luck".
    EXPECT_EQ(StaticStrings::youAreBreaking_Arabic, "أنت تبدأ بالكسر، حظا سعيدا");
    EXPECT_EQ(std::string(StaticStrings::youAreBreaking_Arabic).find("خسرت"), std::string::npos);
    // Written as bytes, the expected text does not depend on how an editor shows or reorders
    // right-to-left letters.
    EXPECT_EQ(
        StaticStrings::faultCueBallDidntStrike_Arabic,
        "\xd8\xa7\xd9\x84\xd9\x83\xd8\xb1\xd9\x87 \xd8\xa7\xd9\x84\xd8\xac\xd8\xaf\xd9\x8a\xd9\x84\xd8\xa9 "
        "\xd9\x84\xd9\x85 \xd8\xaa\xd8\xb6\xd8\xb1\xd8\xa8 \xd9\x83\xd8\xb1\xd9\x87 "
        "\xd8\xa3\xd8\xae\xd8\xb1\xd9\x89");
    EXPECT_EQ(StaticStrings::offlineModePlayer1Name_Arabic,
              "\xd8\xa7\xd9\x84\xd9\x84\xd8\xa7\xd8\xb9\xd8\xa8 1");
    EXPECT_EQ(StaticStrings::facebookShareLinkTitle, "I'm playing Pool!. Available on Android and iOS.");
    EXPECT_EQ(StaticStrings::facebookInviteMessage, "Come play this great game!");
}

TEST(StaticStrings, BasicChatPhrasesAreFifteenPairs) {
    // The sizes are fatal checks because the lines below index up to 14, the last of the 15
    // entries.
    ASSERT_EQ(StaticStrings::chatMessages.size(), 15u);
    ASSERT_EQ(StaticStrings::chatMessages_Arabic.size(), 15u);
    EXPECT_EQ(StaticStrings::chatMessages[0], "Good Luck");
    EXPECT_EQ(StaticStrings::chatMessages[14], "Hello!");
    // Latin letters in an Arabic table; this is the single entry taken off in the count of Arabic
    // texts further down.
    EXPECT_EQ(StaticStrings::chatMessages_Arabic[5], "Oops");
    // The Arabic "one more game?" keeps the Latin question mark.
    EXPECT_EQ(StaticStrings::chatMessages_Arabic[13],
              "\xd9\x84\xd8\xb9\xd8\xa8\xd9\x87 \xd9\x88\xd8\xa7\xd8\xad\xd8\xaf\xd9\x87 "
              "\xd8\xa3\xd8\xae\xd8\xb1\xd9\x89?");
}

TEST(StaticStrings, EightPacksWithNamesPricesAndPhrases) {
    ASSERT_EQ(StaticStrings::chatNames.size(), 8u);
    ASSERT_EQ(StaticStrings::chatNames_Arabic.size(), 8u);
    ASSERT_EQ(StaticStrings::chatPrices.size(), 8u);
    ASSERT_EQ(StaticStrings::chatMessagesExtended.size(), 8u);
    ASSERT_EQ(StaticStrings::chatMessagesExtended_Arabic.size(), 8u);
    EXPECT_EQ(StaticStrings::chatNames[0], "Rematch");
    EXPECT_EQ(StaticStrings::chatNames[7], "Talking");
    EXPECT_EQ(StaticStrings::chatNames_Arabic[0],
              "\xd8\xa5\xd8\xb9\xd8\xa7\xd8\xaf\xd8\xa9 "
              "\xd8\xa7\xd9\x84\xd9\x85\xd8\xa8\xd8\xa7\xd8\xb1\xd8\xa7\xd8\xa9");
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ(StaticStrings::chatPrices,
              (std::array<std::int32_t, 8>{100, 500, 1000, 5000, 10000, 25000, 50000, 100000}));

    for (std::size_t pack = 0; pack < 8; ++pack) {
        // The first pack is shorter, so each language has 4 + 7 * 6 = 46 phrases.
        const std::size_t phrases = pack == 0 ? 4 : 6;
        EXPECT_EQ(StaticStrings::chatMessagesExtended[pack].size(), phrases) << "pack " << pack;
        EXPECT_EQ(StaticStrings::chatMessagesExtended_Arabic[pack].size(), phrases) << "pack " << pack;
    }
    EXPECT_EQ(StaticStrings::chatMessagesExtended[0][2], "Best of 3?");
    EXPECT_EQ(StaticStrings::chatMessagesExtended[5][3], "O'RLY?!");
    // The Arabic break pack ends with the Arabic question mark.
    EXPECT_EQ(StaticStrings::chatMessagesExtended_Arabic[4][5],
              "\xd8\xa7\xd8\xb3\xd8\xaa\xd8\xb1\xd8\xa7\xd8\xad\xd8\xa9 15 "
              "\xd8\xaf\xd9\x82\xd9\x8a\xd9\x82\xd8\xa9\xd8\x9f");
    // Emoticons and gags read the same in both languages.
    for (std::size_t pack : {2u, 5u}) {
        // This form of std::equal takes no end for the second range, so the Arabic pack must be at
        // least as long as the English one; the loop above expects 6 phrases in both for packs 2
        // and 5.
        EXPECT_TRUE(std::equal(StaticStrings::chatMessagesExtended[pack].begin(),
                               StaticStrings::chatMessagesExtended[pack].end(),
                               StaticStrings::chatMessagesExtended_Arabic[pack].begin()))
            << "pack " << pack;
    }
}

TEST(StaticStrings, EveryArabicTextIsWellFormedUtf8) {
    std::vector<std::string_view> texts(StaticStrings::chatMessages_Arabic.begin(),
                                        StaticStrings::chatMessages_Arabic.end());
    texts.insert(texts.end(), StaticStrings::chatNames_Arabic.begin(), StaticStrings::chatNames_Arabic.end());
    for (auto pack : StaticStrings::chatMessagesExtended_Arabic)
        texts.insert(texts.end(), pack.begin(), pack.end());
    // These single texts are listed by hand, so a new one is checked only if it is added here.
    texts.insert(texts.end(),
                 {StaticStrings::faultCueBallDidntStrike_Arabic, StaticStrings::failedToHitStriped_Arabic,
                  StaticStrings::failedToHitSolid_Arabic, StaticStrings::failedToHit8Ball_Arabic,
                  StaticStrings::potedCueBall_Arabic, StaticStrings::invalidStrike_Arabic,
                  StaticStrings::invalidShotNoBandContact_Arabic, StaticStrings::runOutOfTime_Arabic,
                  StaticStrings::waitingForOpponent_Arabic, StaticStrings::youAreBreaking_Arabic,
                  StaticStrings::opponentIsBreaking_Arabic, StaticStrings::IWantPlayAgain_Arabic,
                  StaticStrings::cantPlayRightNow_Arabic, StaticStrings::callPocket_Arabic,
                  StaticStrings::opponentCalledPocket_Arabic, StaticStrings::offlineModePlayer1Name_Arabic,
                  StaticStrings::offlineModePlayer2Name_Arabic});
    // The list holds 15 phrases, 8 names, 46 pack phrases and 17 single texts, 86 in all. One
    // "Oops" and two Latin packs of 6 come off, which leaves 73 with an Arabic letter.
    int arabic = 0;
    for (std::string_view text : texts) {
        // Checked separately because isValidUtf8() accepts an empty text.
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(isValidUtf8(text)) << text;
        // One Arabic letter is enough, so texts that also contain digits, such as the player
        // names, count too.
        arabic += hasArabicLetter(text) ? 1 : 0;
    }
    // Only "Oops" and the emoticon and gag packs are Latin in the Arabic tables.
    EXPECT_EQ(arabic, static_cast<int>(texts.size()) - 1 - 12);
}

TEST(StaticStrings, AmountsAndSwitches) {
    // The login tests expect the same 500 coins for a new account.
    EXPECT_EQ(StaticStrings::initCoinsCount, 500);
    EXPECT_EQ(StaticStrings::rewardForVideoAd, 50);
    EXPECT_EQ(StaticStrings::rewardCoinsForFriendInvite, 50);
    EXPECT_EQ(StaticStrings::rewardCoinsForShareViaFacebook, 50);
    EXPECT_TRUE(StaticStrings::showAdOnSelectTableScene);
    EXPECT_FALSE(StaticStrings::showAdOnGameOverScene);
    EXPECT_FALSE(StaticStrings::showAdOnStoreScene);
    EXPECT_FALSE(StaticStrings::showAdOnFriendsScene);
    EXPECT_FALSE(StaticStrings::showAdWhenLeaveGame);
    // 45 has an exact float value, so comparing for equality is sound here.
    EXPECT_EQ(StaticStrings::photonDisconnectTimeout, 45.0f);
}
