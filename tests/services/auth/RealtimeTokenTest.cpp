#include "services/auth/RealtimeToken.h"

#include <gtest/gtest.h>

using pool::services::RealtimeToken;

TEST(RealtimeToken, IssuedTokenVerifiesUntilItsExpiry) {
    RealtimeToken tokens("server-secret");
    auto token = tokens.issue("A1B2C3D4E5F60718", 1000);
    ASSERT_TRUE(token);
    auto claims = tokens.verify(*token, 999);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->playerId, "A1B2C3D4E5F60718");
    EXPECT_EQ(claims->expiresAt, 1000);
    EXPECT_FALSE(tokens.verify(*token, 1000)) << "expired at its expiry second";
}

TEST(RealtimeToken, RefusesTamperedForeignAndMalformedTokens) {
    RealtimeToken tokens("server-secret");
    std::string token = *tokens.issue("PLAYER1", 1000);

    std::string otherPlayer = token;
    otherPlayer.replace(0, 7, "PLAYER2");
    std::string laterExpiry = token;
    laterExpiry.replace(laterExpiry.find(".1000.") + 1, 4, "9999");
    std::string flippedMac = token;
    flippedMac.back() = flippedMac.back() == 'A' ? 'B' : 'A';

    for (const std::string& bad : {otherPlayer, laterExpiry, flippedMac, std::string(), std::string("."),
                                   std::string("PLAYER1.1000"), std::string("PLAYER1..x"),
                                   std::string("PL.AYER1.1000.") + token.substr(token.rfind('.') + 1)}) {
        EXPECT_FALSE(tokens.verify(bad, 0)) << bad;
    }
    EXPECT_FALSE(RealtimeToken("another-secret").verify(token, 0));
}

TEST(RealtimeToken, IssuesOnlyForPlainPlayerIds) {
    RealtimeToken tokens("s");
    EXPECT_FALSE(tokens.issue("", 1));
    EXPECT_FALSE(tokens.issue("a.b", 1));
    EXPECT_FALSE(tokens.issue(std::string(65, 'a'), 1));
    EXPECT_TRUE(tokens.issue(std::string(64, 'a'), 1));
}
