/*
 * Runs a real chat service inside the test process and drives real clients against it from the
 * test's thread. The constructor starts the service, add() creates a user with a listener and a
 * client, and startConnect() begins a connection that advances only while the clients are pumped.
 * Their callbacks land in the RecordingListener, whose vectors the tests inspect, often as the
 * condition given to pumpUntil().
 */
#include "ChatTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace pool::testing::chat {

using namespace platform::chat;

// The event is recorded before the hook runs, so a hook already sees the new count.
void RecordingListener::onConnected() {
    ++connected;
    if (whenConnected) whenConnected();
}

void RecordingListener::onDisconnected(const ChatDisconnect& why) {
    disconnects.push_back(why);
    if (whenDisconnected) whenDisconnected(why);
}

void RecordingListener::onSubscribed(const std::vector<std::string>& channels,
                                     const std::vector<bool>& results) {
    subscribedChannels.push_back(channels);
    subscribedResults.push_back(results);
}

void RecordingListener::onUnsubscribed(const std::vector<std::string>& channels) {
    unsubscribed.push_back(channels);
}

void RecordingListener::onStatusUpdate(const std::string& user, int status, bool gotMessage,
                                       const std::string& message) {
    statuses.push_back({user, status, gotMessage, message});
}

void RecordingListener::onPrivateMessage(const std::string& sender, const std::string& message,
                                         const std::string& channel) {
    messages.push_back({sender, message, channel});
    // The hook gets a reference into the vector, which stays valid only until another message is
    // recorded.
    if (whenMessage) whenMessage(messages.back());
}

void RecordingListener::onChatStateChange(ChatState state) {
    states.push_back(state);
}

// For recorded statuses 2 and then 0 this returns 0; an unknown user gives -1.
int RecordingListener::lastStatusOf(const std::string& user) const {
    auto seen = statusesOf(user);
    return seen.empty() ? -1 : seen.back();
}

std::vector<int> RecordingListener::statusesOf(const std::string& user) const {
    std::vector<int> out;
    for (const StatusSeen& s : statuses)
        if (s.user == user) out.push_back(s.status);
    return out;
}

ChatTestRig::ChatTestRig(services::chat::ChatLimits limits) {
    services::chat::ChatServiceConfig config;
    config.secret = kSecret;
    config.appId = kAppId;
    config.limits = limits;
    service_ = std::make_unique<services::chat::ChatService>(config);
    service_->start();
}

ChatTestRig::~ChatTestRig() {
    // Members are destroyed only after this body, so without the explicit clear() the clients
    // would still exist while the service stops.
    users_.clear();
    service_->stop();
}

ChatClientSettings ChatTestRig::settings() const {
    ChatClientSettings settings;
    // Only the port is set; the other settings keep their defaults.
    settings.serverPort = port();
    return settings;
}

std::string ChatTestRig::token(const std::string& userId, const std::string& secret) {
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // The token expires 3600 seconds from now by the system clock. Passing another secret gives a
    // token signed with a key the rig's service was not configured with.
    return *services::RealtimeToken(secret).issue(userId, kAppId, 0, now.count() + 3600);
}

ChatAuthValues ChatTestRig::auth(const std::string& userId, const std::string& token) {
    return {userId, {{"username", userId}, {"Token", token}}};
}

ChatUser& ChatTestRig::add(const std::string& userId) {
    // Appending to a deque leaves references to its elements valid. Tests keep the returned
    // ChatUser&, and each client is given its user's listener, so a container that moves its
    // elements would break both.
    ChatUser& user = users_.emplace_back();
    user.id = userId;
    user.client = std::make_unique<ChatClient>(user.listener, settings());
    return user;
}

bool ChatTestRig::startConnect(ChatUser& user, const std::string& token) {
    return user.client->connect(kAppId, "1.0", auth(user.id, token));
}

ChatUser& ChatTestRig::connect(const std::string& userId) {
    ChatUser& user = add(userId);
    EXPECT_TRUE(startConnect(user, token(userId)));
    // A disconnect also ends the wait, so a refused connection fails at the check below at once
    // and not after the full deadline.
    EXPECT_TRUE(pumpUntil([&] { return user.listener.connected > 0 || !user.listener.disconnects.empty(); }));
    EXPECT_EQ(user.listener.connected, 1) << userId << " did not connect";
    return user;
}

void ChatTestRig::pumpOnce() {
    // A hook may have reset a user's client, so empty ones are skipped.
    for (ChatUser& user : users_)
        if (user.client) user.client->service();
}

bool ChatTestRig::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        pumpOnce();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Gives the condition a last chance after the deadline. With a deadline of zero no client is
    // pumped and this check alone decides.
    return done();
}

}  // namespace pool::testing::chat
