/*
 * Pins the text form of chat messages in both directions. The builders must give exact strings,
 * the parser must fill each field from such a string, and a round trip through both must return
 * the sender's name unchanged. Fields are separated by semicolons, yet a name may hold semicolons
 * itself, so much of the table and the round trip deals with where a name ends. Texts that break
 * the form must give no result at all rather than a half-filled message.
 */
#include "game/social/ChatMessages.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using K = ChatMessageKind;

TEST(ChatMessages, SendersBuildThePlainTexts) {
    // The two ids are joined without a separator into one room field, so "A1" and "B2" become
    // "A1B2". The last argument is appended as it stands: an invitation brings stake and table as
    // "500;3", a coin message brings its own closing semicolon in "50;".
    EXPECT_EQ(buildFirstContactMessage(K::InviteSend, "A1", "B2", "Bob", "500;3"), "INVITE_SEND;A1B2;Bob;500;3");
    EXPECT_EQ(buildFirstContactMessage(K::CoinsSend, "A1", "B2", "Bob", "50;"), "COINS_SEND;A1B2;Bob;50;");
    EXPECT_EQ(buildFirstContactMessage(K::CoinsRequested, "A1", "B2", "Bob", "50;"), "COINS_REQUESTED;A1B2;Bob;50;");
    EXPECT_EQ(buildReplyMessage(K::InviteAccept, "A1B2", "Ann"), "INVITE_ACCEPT;A1B2;Ann");
    EXPECT_EQ(buildReplyMessage(K::InviteReject, "A1B2", "Ann"), "INVITE_REJECT;A1B2;Ann");
    EXPECT_EQ(buildReplyMessage(K::InviteStart, "A1B2", "Bob"), "INVITE_START;A1B2;Bob");
    EXPECT_EQ(buildReplyMessage(K::InviteStop, "A1B2", "Bob"), "INVITE_STOP;A1B2;Bob");
    // An empty room still leaves its separator behind, which keeps the name in the third place:
    // ";;Ann".
    EXPECT_EQ(buildReplyMessage(K::CoinsRequestAccepted, "", "Ann"), "COINS_REQUEST_ACCEPTED;;Ann");
    EXPECT_EQ(buildReplyMessage(K::CoinsRequestRejected, "", "Ann"), "COINS_REQUEST_REJECTED;;Ann");
}

// One row of the table: a text and what must be read from it. Fields that a kind does not carry
// are expected as 0 or empty, so a value that strays into the wrong field fails too.
struct Received {
    const char* text;
    K kind;
    const char* room;
    const char* name;
    int stake;
    int table;
    // The amount stays text and loses its closing semicolon: "50;" is read as "50".
    const char* amount;
};

class ChatMessagesRead : public testing::TestWithParam<Received> {};

TEST_P(ChatMessagesRead, ReadsEveryField) {
    const Received& c = GetParam();
    const auto m = parseChatMessage(c.text);
    // The result is empty for an unreadable text, so the test has to stop here before it looks
    // inside.
    ASSERT_TRUE(m) << c.text;
    EXPECT_EQ(m->kind, c.kind);
    EXPECT_EQ(m->roomName, c.room);
    EXPECT_EQ(m->senderName, c.name);
    EXPECT_EQ(m->stake, c.stake);
    EXPECT_EQ(m->tableNumber, c.table);
    EXPECT_EQ(m->amountText, c.amount);
}

// In "INVITE_SEND;A1B2;Bo;b;500;3" the kind and the room stand at the front, 500 and 3 at the
// back, and what lies between is the name, "Bo;b". Replies have nothing after the name, so
// "COINS_SEND;Ann;" keeps its last semicolon.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChatMessagesRead,
    testing::Values(
        Received{"INVITE_SEND;A1B2;Bob;500;3", K::InviteSend, "A1B2", "Bob", 500, 3, ""},
        Received{"COINS_SEND;A1B2;Bob;50;", K::CoinsSend, "A1B2", "Bob", 0, 0, "50"},
        Received{"COINS_REQUESTED;A1B2;Bob;50;", K::CoinsRequested, "A1B2", "Bob", 0, 0, "50"},
        Received{"INVITE_ACCEPT;A1B2;Ann", K::InviteAccept, "A1B2", "Ann", 0, 0, ""},
        Received{"INVITE_REJECT;A1B2;Ann", K::InviteReject, "A1B2", "Ann", 0, 0, ""},
        Received{"INVITE_START;A1B2;Bob", K::InviteStart, "A1B2", "Bob", 0, 0, ""},
        Received{"INVITE_STOP;A1B2;Bob", K::InviteStop, "A1B2", "Bob", 0, 0, ""},
        Received{"COINS_REQUEST_ACCEPTED;;Ann", K::CoinsRequestAccepted, "", "Ann", 0, 0, ""},
        Received{"COINS_REQUEST_REJECTED;;Ann", K::CoinsRequestRejected, "", "Ann", 0, 0, ""},
        // Names are free text: a separator or a kind word inside one shifts nothing.
        Received{"INVITE_SEND;A1B2;Bo;b;500;3", K::InviteSend, "A1B2", "Bo;b", 500, 3, ""},
        Received{"COINS_REQUESTED;A1B2;INVITE_SEND;x;50;", K::CoinsRequested, "A1B2", "INVITE_SEND;x", 0, 0, "50"},
        Received{"COINS_SEND;A1B2;;;50;", K::CoinsSend, "A1B2", ";", 0, 0, "50"},
        Received{"INVITE_ACCEPT;A1B2;COINS_SEND;Ann;", K::InviteAccept, "A1B2", "COINS_SEND;Ann;", 0, 0, ""},
        Received{"INVITE_SEND;A1B2;;0;1", K::InviteSend, "A1B2", "", 0, 1, ""},
        Received{"INVITE_SEND;A1B2;عمر;1000;2", K::InviteSend, "A1B2", "عمر", 1000, 2, ""}));

TEST(ChatMessages, EveryNameComesBackWhole) {
    for (const char* name : {"Bob", "a;b", ";", ";;", "COINS_SEND", "x INVITE_SEND y;", ""}) {
        const auto gift = parseChatMessage(buildFirstContactMessage(K::CoinsSend, "A", "B", name, "50;"));
        ASSERT_TRUE(gift) << name;
        EXPECT_EQ(gift->senderName, name);
        EXPECT_EQ(gift->amountText, "50");
        const auto invite = parseChatMessage(buildFirstContactMessage(K::InviteSend, "A", "B", name, "50;4"));
        ASSERT_TRUE(invite) << name;
        EXPECT_EQ(invite->senderName, name);
        EXPECT_EQ(invite->tableNumber, 4);
        // A reply is checked apart from the other two because no field closes the name: ";;" has
        // to survive at the very end of the text.
        const auto answer = parseChatMessage(buildReplyMessage(K::InviteReject, "AB", name));
        ASSERT_TRUE(answer) << name;
        EXPECT_EQ(answer->senderName, name);
    }
}

TEST(ChatMessages, UnreadableTextsAreDropped) {
    for (const char* text : {
             "",                                // nothing
             "hello there",                     // no kind
             "invite_send;A1B2;Bob;500;3",      // kind words are exact
             "xINVITE_SEND;A1B2;Bob;500;3",     // a kind word not in front
             "INVITE_SEND;A1B2;Bob;500",        // the table is missing
             "INVITE_SEND;A1B2;Bob;many;3",     // stake not a number
             "INVITE_SEND;A1B2;Bob;500;3x",     // table with a tail
             "INVITE_SEND;A1B2;Bob;-500;3",     // a negative stake
             "INVITE_SEND;A1B2;Bob;500;",       // an empty table
             "INVITE_SEND;A1B2;Bob;99999999999;3",  // out of range
             "COINS_SEND;A1B2;Bob",             // no amount
             "INVITE_ACCEPT;A1B2",              // no name
         })
        EXPECT_FALSE(parseChatMessage(text)) << text;
}

// Unlike INVITE_ACCEPT, which is dropped without a name, these two kinds are accepted with the
// room or the name absent.
TEST(ChatMessages, StartAndStopNeedNoFields) {
    EXPECT_TRUE(parseChatMessage("INVITE_STOP"));
    EXPECT_TRUE(parseChatMessage("INVITE_START;A1B2"));
}

}  // namespace
}  // namespace pool::game
