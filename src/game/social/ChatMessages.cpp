/*
 * Turns the game's chat messages into text and back. Both directions use one table of kind words,
 * so what the builders write the parser recognises. parseChatMessage() splits the text at each
 * ";", takes the kind from the first field and passes the fields to the parser for that shape of
 * message. Those parsers locate the fixed fields from the front and the back and join what is left
 * between them into the sender's name.
 */
#include "game/social/ChatMessages.h"

#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace pool::game {
namespace {

// Keep the size equal to the number of rows: a spare entry would hold an empty word, and
// kindOfWord() would then accept a text that starts with ";".
constexpr std::array<std::pair<ChatMessageKind, std::string_view>, 9> kKindWords{{
    {ChatMessageKind::InviteSend, "INVITE_SEND"},
    {ChatMessageKind::CoinsSend, "COINS_SEND"},
    {ChatMessageKind::InviteAccept, "INVITE_ACCEPT"},
    {ChatMessageKind::InviteReject, "INVITE_REJECT"},
    {ChatMessageKind::InviteStart, "INVITE_START"},
    {ChatMessageKind::InviteStop, "INVITE_STOP"},
    {ChatMessageKind::CoinsRequested, "COINS_REQUESTED"},
    {ChatMessageKind::CoinsRequestRejected, "COINS_REQUEST_REJECTED"},
    {ChatMessageKind::CoinsRequestAccepted, "COINS_REQUEST_ACCEPTED"},
}};

std::optional<ChatMessageKind> kindOfWord(std::string_view word) {
    for (const auto& [kind, text] : kKindWords)
        if (text == word) return kind;
    return std::nullopt;
}

/// Every field, empty ones kept: "a;;b;" gives "a", "", "b", "".
std::vector<std::string_view> splitFields(std::string_view text) {
    // The fields are views into text, which has to outlive them. At least one field comes back,
    // even for an empty text, so the caller may use front().
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

/// Fields [first, last) joined again: the part of a name that held ";".
std::string joinFields(const std::vector<std::string_view>& fields, std::size_t first, std::size_t last) {
    std::string joined;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) joined += ';';
        joined += fields[i];
    }
    return joined;
}

/// A whole decimal number of coins or a table: no sign, no blanks, nothing after it.
std::optional<int> parseCount(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "50x" stops at the x, so ptr falls short of end; a number too large for int is reported
    // through ec.
    if (text.empty() || ec != std::errc{} || ptr != end || value < 0) return std::nullopt;
    return value;
}

// Stake and table are counted from the end because the name may hold ";". "INVITE_SEND;r;A;B;50;2"
// has six fields: 50 and 2 are the last two, and fields 2 and 3 give the name "A;B".
std::optional<ChatMessage> parseInvitation(const std::vector<std::string_view>& f) {
    if (f.size() < 5) return std::nullopt;
    const auto stake = parseCount(f[f.size() - 2]);
    const auto table = parseCount(f[f.size() - 1]);
    if (!stake || !table) return std::nullopt;
    ChatMessage m;
    m.roomName = f[1];
    m.senderName = joinFields(f, 2, f.size() - 2);
    m.stake = *stake;
    m.tableNumber = *table;
    return m;
}

/// Gifts and requests end with the amount and the separator after it ("50;").
std::optional<ChatMessage> parseCoins(const std::vector<std::string_view>& f) {
    if (f.size() < 4) return std::nullopt;
    // "COINS_SEND;r;Ann;50;" splits into five fields with an empty last one, so the amount is
    // field 3. With only four fields an empty last one is the amount itself; stepping back would
    // take the name for it. The amount stays text and is not checked as a number.
    const bool closed = f.back().empty() && f.size() >= 5;
    const std::size_t amountAt = closed ? f.size() - 2 : f.size() - 1;
    ChatMessage m;
    m.roomName = f[1];
    m.senderName = joinFields(f, 2, amountAt);
    m.amountText = f[amountAt];
    return m;
}

// Without needsName the kind word alone is enough, and room and name are filled as far as they are
// present.
std::optional<ChatMessage> parseReply(const std::vector<std::string_view>& f, bool needsName) {
    if (needsName && f.size() < 3) return std::nullopt;
    ChatMessage m;
    if (f.size() > 1) m.roomName = f[1];
    if (f.size() > 2) m.senderName = joinFields(f, 2, f.size());
    return m;
}

}  // namespace

std::string_view chatMessageKindWord(ChatMessageKind kind) {
    for (const auto& [k, text] : kKindWords)
        if (k == kind) return text;
    return {};
}

std::string buildFirstContactMessage(ChatMessageKind kind, std::string_view receiverId,
                                     std::string_view senderId, std::string_view senderName,
                                     std::string_view payload) {
    std::string text(chatMessageKindWord(kind));
    text += ';';
    // The two ids are joined with no separator and so form field 1, the room name. Neither may
    // contain ";", or the later fields would shift. Ids "R1" and "S2", name "Ann" and payload
    // "50;2" give "INVITE_SEND;R1S2;Ann;50;2".
    text += receiverId;
    text += senderId;
    text += ';';
    text += senderName;
    text += ';';
    text += payload;
    return text;
}

std::string buildReplyMessage(ChatMessageKind kind, std::string_view roomName, std::string_view senderName) {
    std::string text(chatMessageKindWord(kind));
    text += ';';
    text += roomName;
    text += ';';
    text += senderName;
    return text;
}

std::optional<ChatMessage> parseChatMessage(std::string_view text) {
    const auto fields = splitFields(text);
    const auto kind = kindOfWord(fields.front());
    if (!kind) return std::nullopt;
    std::optional<ChatMessage> message;
    switch (*kind) {
        case ChatMessageKind::InviteSend: message = parseInvitation(fields); break;
        case ChatMessageKind::CoinsSend:
        case ChatMessageKind::CoinsRequested: message = parseCoins(fields); break;
        case ChatMessageKind::InviteStart:
        case ChatMessageKind::InviteStop: message = parseReply(fields, false); break;
        // Accepted and rejected invitations and coin requests end up here and must carry a name. A
        // kind added to the enum and the table but not to this switch is read the same way.
        default: message = parseReply(fields, true); break;
    }
    // The parsers leave kind at its default, InviteSend, so the real one is set here for all of
    // them.
    if (message) message->kind = *kind;
    return message;
}

}  // namespace pool::game
