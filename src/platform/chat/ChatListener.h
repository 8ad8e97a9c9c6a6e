#pragma once
// What a ChatClient reports to the game. Every call comes from inside ChatClient::service(), on
// the thread that calls it (the main thread). A handler may call any ChatClient method, connect
// again from onDisconnected, or destroy the client.

#include "protocol/chat/ChatCloseReason.h"

#include <string>
#include <vector>

namespace pool::platform::chat {

enum class ChatState {
    Disconnected,
    ConnectingToServer,  // the UDP link is being set up
    Authenticating,      // linked; the hello waits for its answer
    Connected,           // authenticated: every operation may be used
    Disconnecting,       // disconnect() was called
};

enum class ChatDisconnectCause {
    ClientDisconnect,     // disconnect() was called
    ConnectFailed,        // the service never answered
    ConnectionLost,       // the link timed out or failed
    ServerClosed,         // the service closed the connection; see reason
    ServerProtocolError,  // the service sent a frame this client cannot read
};

/// Why a connection ended.
struct ChatDisconnect {
    ChatDisconnectCause cause = ChatDisconnectCause::ClientDisconnect;
    protocol::chat::CloseReason reason = protocol::chat::CloseReason::None;  // when ServerClosed
    std::string message;                                                     // for a log line
};

class ChatListener {
public:
    virtual ~ChatListener() = default;
    /// Authenticated; subscriptions, status, friends and messages may follow.
    virtual void onConnected() = 0;
    /// The connection ended; the client may connect again at once.
    virtual void onDisconnected(const ChatDisconnect& why) = 0;
    /// The answer to subscribe(): one result per channel, in request order.
    virtual void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) = 0;
    /// The answer to unsubscribe().
    virtual void onUnsubscribed(const std::vector<std::string>& channels) { (void)channels; }
    /// A user on the presence list: its status now (0 offline, 2 online, others as set).
    virtual void onStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) = 0;
    /// A private message, to this user or this user's own echo (sender = own id).
    virtual void onPrivateMessage(const std::string& sender, const std::string& message,
                                  const std::string& channelName) = 0;
    /// The client's state changed.
    virtual void onChatStateChange(ChatState state) { (void)state; }
    /// A diagnostic line from the client (a frame it could not read, a refused call).
    virtual void onDebugReturn(const std::string& message) { (void)message; }
};

}  // namespace pool::platform::chat
