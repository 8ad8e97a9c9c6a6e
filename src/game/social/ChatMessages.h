#pragma once
// The game's private chat messages between friends: invitations, coin gifts, coin requests and
// their answers. One text, fields joined by ";", the kind word first.
//
// Names are free text. A name may hold ";" or a kind word, so the reader takes the kind from
// field 0 only and reads the name as everything between the fields before and after it; a
// message built for any other name is exactly the text of the plain format.

#include <optional>
#include <string>
#include <string_view>

namespace pool::game {

enum class ChatMessageKind {
    InviteSend,
    CoinsSend,
    InviteAccept,
    InviteReject,
    InviteStart,
    InviteStop,
    CoinsRequested,
    CoinsRequestRejected,
    CoinsRequestAccepted,
};

/// The kind word that opens a message of `kind` ("INVITE_SEND", ...).
std::string_view chatMessageKindWord(ChatMessageKind kind);

/// A first contact (invitation, gift or request): kind, receiver id and sender id run together
/// (the private room's name for an invitation), the sender's name, then `payload` whole
/// (stake ";" table for an invitation, "50;" for gifts and requests).
std::string buildFirstContactMessage(ChatMessageKind kind, std::string_view receiverId,
                                     std::string_view senderId, std::string_view senderName,
                                     std::string_view payload);

/// An answer (accept, reject, start, stop, request answers): kind, room name, sender's name.
std::string buildReplyMessage(ChatMessageKind kind, std::string_view roomName, std::string_view senderName);

/// What a receiver reads from a message. Fields a kind does not carry stay empty or 0.
struct ChatMessage {
    ChatMessageKind kind = ChatMessageKind::InviteSend;
    std::string roomName;    // field 1
    std::string senderName;  // field 2
    int stake = 0;           // invitations
    int tableNumber = 0;     // invitations
    std::string amountText;  // gifts and requests ("50")
};

/// Reads a received text; nothing when it is no game message or a field its kind needs is
/// missing or not a number.
std::optional<ChatMessage> parseChatMessage(std::string_view text);

}  // namespace pool::game
