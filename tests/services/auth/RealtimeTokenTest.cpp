/*
 * Checks the signed tokens that tie a player to one application, a generation and an expiry time.
 * issue() builds a token of five parts joined by dots, and verify() takes it back with the
 * expected application and the current time. The generation is compared with what a
 * TokenGenerations store reports for the player, so raising the stored number ends the tokens
 * issued before. Without a store, generation 0 is the one accepted.
 */
#include "services/auth/RealtimeToken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using pool::services::RealtimeToken;
using pool::services::TokenGenerations;

namespace {

constexpr const char* kRooms = "rooms-app";

// Generations as a test sets them; unknown players are absent.
class FixedGenerations : public TokenGenerations {
public:
    // Absent players give no value rather than 0; verify() is expected to treat that as generation
    // 0.
    std::optional<std::int64_t> generation(const std::string& playerId) const override {
        auto found = current.find(playerId);
        if (found == current.end()) return std::nullopt;
        return found->second;
    }
    // Public, so that a test can change a generation between two calls of verify().
    std::map<std::string, std::int64_t> current;
};

}  // namespace

TEST(RealtimeToken, IssuedTokenVerifiesForItsApplicationUntilItsExpiry) {
    RealtimeToken tokens("server-secret");
    auto token = tokens.issue("A1B2C3D4E5F60718", kRooms, 0, 1000);
    ASSERT_TRUE(token);
    auto claims = tokens.verify(*token, kRooms, 999);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->playerId, "A1B2C3D4E5F60718");
    EXPECT_EQ(claims->appId, kRooms);
    EXPECT_EQ(claims->expiresAt, 1000);
    // The expiry is exclusive: with 1000 in the token, 999 passes and 1000 does not.
    EXPECT_FALSE(tokens.verify(*token, kRooms, 1000)) << "expired at its expiry second";
    EXPECT_FALSE(tokens.verify(*token, "chat-app", 999)) << "another application's token";
    EXPECT_FALSE(tokens.verify(*token, "", 999));
}

TEST(RealtimeToken, ApplicationIdsWithDotsAndAnyCharactersRoundTrip) {
    RealtimeToken tokens("server-secret");
    for (const std::string& appId : std::vector<std::string>{"a", "pool.game.v2", "0f8fad5b-d9cb-469f-a165-70867728950e", std::string(64, '~')}) {
        auto token = tokens.issue("PLAYER1", appId, 3, 1000);
        ASSERT_TRUE(token) << appId;
        // Five parts mean four dots, even for an id such as pool.game.v2, so the application id
        // can't stand in the token as it is: its own dots would shift the parts after it.
        EXPECT_EQ(std::count(token->begin(), token->end(), '.'), 4) << *token;
        FixedGenerations generations;
        generations.current["PLAYER1"] = 3;
        // A second object with the same secret verifies the token, which shows that nothing about
        // it is remembered by the one that issued it.
        auto claims = RealtimeToken("server-secret", std::make_shared<FixedGenerations>(generations)).verify(*token, appId, 0);
        ASSERT_TRUE(claims) << appId;
        EXPECT_EQ(claims->appId, appId);
        EXPECT_EQ(claims->generation, 3);
    }
    // Application ids have 1 to 64 characters; the loop above ends with one of exactly 64.
    EXPECT_FALSE(tokens.issue("PLAYER1", "", 0, 1000));
    EXPECT_FALSE(tokens.issue("PLAYER1", std::string(65, 'a'), 0, 1000));
}

TEST(RealtimeToken, TokensOfAnOlderGenerationEnd) {
    // The test and the token object share this store, so the change below is seen without making a
    // new RealtimeToken.
    auto generations = std::make_shared<FixedGenerations>();
    generations->current["RESETONE"] = 0;
    RealtimeToken tokens("server-secret", generations);
    std::string before = *tokens.issue("RESETONE", kRooms, 0, 1000);
    ASSERT_TRUE(tokens.verify(before, kRooms, 0));

    generations->current["RESETONE"] = 1;  // the password was reset
    EXPECT_FALSE(tokens.verify(before, kRooms, 0));
    std::string after = *tokens.issue("RESETONE", kRooms, 1, 1000);
    EXPECT_TRUE(tokens.verify(after, kRooms, 0));
    EXPECT_FALSE(tokens.verify(*tokens.issue("RESETONE", kRooms, 2, 1000), kRooms, 0)) << "nor a later one";

    EXPECT_TRUE(tokens.verify(*tokens.issue("UNKNOWN", kRooms, 0, 1000), kRooms, 0)) << "unknown accounts are at 0";
    EXPECT_FALSE(RealtimeToken("server-secret").verify(after, kRooms, 0)) << "no store: generation 0 only";
}

TEST(RealtimeToken, RefusesTamperedForeignAndMalformedTokens) {
    RealtimeToken tokens("server-secret");
    std::string token = *tokens.issue("PLAYER1", kRooms, 0, 1000);
    // Finds the start and length of a part, counted from 0, by skipping one dot per step. For a
    // token that begins with PLAYER1, part 0 is {0, 7} and part 1 starts at 8.
    auto part = [&](int index) {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) start = token.find('.', start) + 1;
        return std::pair{start, token.find('.', start) - start};
    };
    auto replaced = [&](int index, const std::string& with) {
        auto [start, length] = part(index);
        return std::string(token).replace(start, length, with);
    };
    std::string mac = token.substr(token.rfind('.') + 1);
    std::string flippedMac = token;
    // Picks a letter that differs from the present one even if that is already an A, so the copy
    // is sure to be changed.
    flippedMac.back() = flippedMac.back() == 'A' ? 'B' : 'A';

    // The replaced parts keep the old MAC, so each of these fields has to be covered by it.
    // Verification runs at time 0, well before the expiry of 1000, so that age can't be the cause
    // of a refusal.
    for (const std::string& bad :
         {replaced(0, "PLAYER2"), replaced(1, "Y2hhdC1hcHA"), replaced(2, "1"), replaced(3, "9999"), flippedMac,
          std::string(), std::string("...."), std::string("PLAYER1.1000.") + mac,  // the older three-part form
          std::string("PLAYER1..0.1000.") + mac, std::string("PL.AYER1.cm9vbXMtYXBw.0.1000.") + mac,
          token + ".extra", std::string(600, 'A')}) {
        EXPECT_FALSE(tokens.verify(bad, kRooms, 0)) << bad;
    }
    EXPECT_FALSE(RealtimeToken("another-secret").verify(token, kRooms, 0));
}

TEST(RealtimeToken, IssuesOnlyForPlainPlayerIds) {
    RealtimeToken tokens("s");
    EXPECT_FALSE(tokens.issue("", kRooms, 0, 1));
    // A dot in the player id would add a part to the token and shift the others.
    EXPECT_FALSE(tokens.issue("a.b", kRooms, 0, 1));
    EXPECT_FALSE(tokens.issue(std::string(65, 'a'), kRooms, 0, 1));
    EXPECT_TRUE(tokens.issue(std::string(64, 'a'), kRooms, 0, 1));
}
