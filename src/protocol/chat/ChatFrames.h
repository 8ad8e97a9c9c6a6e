#pragma once
// The frames of the chat wire, one per ENet packet on channel 0 (reliable, ordered). The layout of
// each frame is in PROTOCOL.md beside this file.

#include "protocol/chat/ChatCloseReason.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pool::protocol::chat {

inline constexpr std::uint8_t kProtocolVersion = 1;
/// The one ENet channel the chat uses, and how many a host opens.
inline constexpr std::uint8_t kChannel = 0;
inline constexpr std::size_t kChannelCount = 1;
/// The largest ENet packet either side accepts; the service's own frame limit is lower.
inline constexpr std::size_t kMaxPacketBytes = 256 * 1024;
inline constexpr std::size_t kMaxUserIdBytes = 64;
inline constexpr std::size_t kMaxChannelNameBytes = 64;
/// Hello's authentication type for the real-time token.
inline constexpr std::uint8_t kAuthTypeCustom = 1;
/// The authentication parameter that carries the real-time token.
inline constexpr std::string_view kTokenParameter = "Token";
/// Presence codes the game acts on; any other code travels as it is.
inline constexpr std::int32_t kStatusOffline = 0;
inline constexpr std::int32_t kStatusOnline = 2;

enum class Opcode : std::uint8_t {
    Hello = 0x01,
    Subscribe = 0x02,
    Unsubscribe = 0x03,
    SetStatus = 0x04,
    AddFriends = 0x05,
    RemoveFriends = 0x06,
    SendPrivate = 0x07,
    Welcome = 0x81,
    Subscribed = 0x82,
    Unsubscribed = 0x83,
    StatusUpdate = 0x84,
    PrivateMessage = 0x85,
    Close = 0x86,
};

// Client to service.

/// First frame of a connection: who connects, for which application, with which credentials.
struct Hello {
    std::uint8_t version = kProtocolVersion;
    std::string appId;
    std::string appVersion;
    std::uint8_t authType = kAuthTypeCustom;
    std::string userId;
    std::vector<std::pair<std::string, std::string>> authParameters;
    bool operator==(const Hello&) const = default;
};
/// Joins public channels.
struct Subscribe {
    std::vector<std::string> channels;
    bool operator==(const Subscribe&) const = default;
};
/// Leaves public channels.
struct Unsubscribe {
    std::vector<std::string> channels;
    bool operator==(const Unsubscribe&) const = default;
};
/// Sets the sender's own presence status, with an optional message.
struct SetStatus {
    std::int32_t status = kStatusOnline;
    bool hasMessage = false;
    std::string message;
    bool operator==(const SetStatus&) const = default;
};
/// Adds users to the sender's presence list (its friends).
struct AddFriends {
    std::vector<std::string> userIds;
    bool operator==(const AddFriends&) const = default;
};
/// Removes users from the sender's presence list.
struct RemoveFriends {
    std::vector<std::string> userIds;
    bool operator==(const RemoveFriends&) const = default;
};
/// A private message to one user.
struct SendPrivate {
    std::string target;
    std::string text;
    bool operator==(const SendPrivate&) const = default;
};

using ClientFrame = std::variant<Hello, Subscribe, Unsubscribe, SetStatus, AddFriends, RemoveFriends, SendPrivate>;

// Service to client.

/// The hello was accepted; the connection now acts for `userId`.
struct Welcome {
    std::string userId;
    bool operator==(const Welcome&) const = default;
};
/// One channel of a Subscribe and whether joining it worked.
struct ChannelResult {
    std::string channel;
    bool ok = false;
    bool operator==(const ChannelResult&) const = default;
};
/// The answer to a Subscribe, one result per requested channel in request order.
struct Subscribed {
    std::vector<ChannelResult> results;
    bool operator==(const Subscribed&) const = default;
};
/// The answer to an Unsubscribe: the channels left.
struct Unsubscribed {
    std::vector<std::string> channels;
    bool operator==(const Unsubscribed&) const = default;
};
/// The status of a user on the receiver's presence list.
struct StatusUpdate {
    std::string userId;
    std::int32_t status = kStatusOffline;
    bool hasMessage = false;
    std::string message;
    bool operator==(const StatusUpdate&) const = default;
};
/// A private message, delivered to its receiver and echoed to its sender.
struct PrivateMessage {
    std::string sender;
    std::string channel;
    std::string text;
    bool operator==(const PrivateMessage&) const = default;
};
/// The service is closing the connection, and why.
struct Close {
    CloseReason reason = CloseReason::None;
    std::string text;
    bool operator==(const Close&) const = default;
};

using ServerFrame = std::variant<Welcome, Subscribed, Unsubscribed, StatusUpdate, PrivateMessage, Close>;

/// True for 1..64 ASCII letters and digits: the back-end's player ids, which are the chat user ids.
bool isValidUserId(std::string_view userId);
/// True for 1..64 bytes.
bool isValidChannelName(std::string_view channel);
/// The name of the private channel between two users: both ids, the smaller first, joined by ':'.
std::string privateChannelName(std::string_view a, std::string_view b);

}  // namespace pool::protocol::chat
