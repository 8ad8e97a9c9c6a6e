/*
 * Runs the chat rules: a connection is counted against its address in open, must say hello through
 * receive, and from then on its frames go to one handler per type. Sessions own their channels and
 * followed users, while users_, channels_ and followers_ are reverse indexes that have to change
 * together with them. Breaking a rule ends in kick, which sends a Close, closes the transport and
 * calls forget, the one place where a single session is taken out of every index. A Session
 * reference is therefore dead once its session has been kicked.
 */
#include "ChatHub.h"

#include "protocol/chat/ChatCodec.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace pool::services::chat {

namespace pc = protocol::chat;

namespace {

pc::StatusUpdate offline(const std::string& userId) {
    return {userId, pc::kStatusOffline, false, {}};
}

// An empty list passes.
bool allValidUserIds(const std::vector<std::string>& ids) {
    return std::all_of(ids.begin(), ids.end(), [](const std::string& id) { return pc::isValidUserId(id); });
}

// Takes a session out of one entry of a name-to-sessions index, dropping the entry once empty.
void unlink(std::unordered_map<std::string, std::unordered_set<SessionId>>& index, const std::string& name,
            SessionId id) {
    auto entry = index.find(name);
    if (entry == index.end()) return;
    entry->second.erase(id);
    if (entry->second.empty()) index.erase(entry);
}

// Returns a pointer into `hello`, valid only as long as that is; of several parameters with the
// same name the first wins.
const std::string* findParameter(const pc::Hello& hello, std::string_view key) {
    for (const auto& [name, value] : hello.authParameters)
        if (name == key) return &value;
    return nullptr;
}

}  // namespace

ChatHub::ChatHub(ChatLimits limits, std::string appId, const RealtimeToken& tokens, ChatOutbox& outbox)
    : limits_(limits), appId_(std::move(appId)), tokens_(tokens), outbox_(outbox) {}

void ChatHub::open(SessionId id, PeerAddress address, Clock::time_point now) {
    // The id must be new: emplace would keep an existing session while the address counts below
    // still rise.
    auto& session = sessions_
                        .emplace(id, Session{id, address, now, RateLimiter(limits_.framesPerSecond, limits_.frameBurst, now),
                                             {}, {}, {}, {}})
                        .first->second;
    // The new connection is counted before the limits are tested, hence the strict comparison:
    // with a limit of 3, the third connection gives 3 and stays, the fourth gives 4 and is
    // refused. The forget below takes the refused one out of the counts again.
    AddressLoad& load = addresses_[address];
    ++load.connections;
    ++load.unauthenticated;
    std::string excess;
    if (load.connections > limits_.maxConnectionsPerAddress)
        excess = "more than " + std::to_string(limits_.maxConnectionsPerAddress) + " connections";
    else if (load.unauthenticated > limits_.maxUnauthenticatedPerAddress)
        excess = "more than " + std::to_string(limits_.maxUnauthenticatedPerAddress) + " connections waiting for their hello";
    if (excess.empty()) return;
    // Refused at once, without waiting for a Close frame to be acknowledged: the place is free again
    // at once, and the disconnect still carries the reason.
    logKick(session, pc::CloseReason::TooManyConnections, excess);
    outbox_.close(id, pc::CloseReason::TooManyConnections, false);
    forget(id, true);
}

void ChatHub::unload(const Session& session) {
    auto load = addresses_.find(session.address);
    if (load == addresses_.end()) return;
    --load->second.connections;
    // An empty userId means admit has not yet taken this session out of the waiting count, so it
    // is done here; doing it for an admitted session would count it down twice.
    if (session.userId.empty()) --load->second.unauthenticated;
    if (load->second.connections == 0) addresses_.erase(load);
}

std::size_t ChatHub::frameLimitFor(std::uint8_t opcode) const {
    // A presence list goes in one frame, and the longest the back-end allows is larger than others.
    bool presence = opcode == static_cast<std::uint8_t>(pc::Opcode::AddFriends) ||
                    opcode == static_cast<std::uint8_t>(pc::Opcode::RemoveFriends);
    return presence ? limits_.maxPresenceFrameBytes() : limits_.maxFrameBytes;
}

void ChatHub::receive(SessionId id, std::span<const std::uint8_t> frame, Clock::time_point now,
                      std::int64_t unixNow) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;  // closed already; its late frames mean nothing
    Session& session = it->second;
    // Size comes first, so an oversized frame costs neither a rate token nor any decoding. The
    // first byte picks the limit before anything is decoded; an empty frame has none, counts as
    // opcode 0 and is left for the decoder to judge.
    if (std::size_t limit = frameLimitFor(frame.empty() ? 0 : frame[0]); frame.size() > limit)
        return kick(session, pc::CloseReason::MessageTooLarge,
                    "frame of " + std::to_string(frame.size()) + " bytes over the limit of " + std::to_string(limit));
    if (!session.rate.take(now))
        return kick(session, pc::CloseReason::RateLimited, "over the frame rate limit");
    auto decoded = pc::decodeClientFrame(frame);
    if (!decoded.frame) return kick(session, pc::CloseReason::ProtocolError, decoded.error);
    dispatch(session, std::move(*decoded.frame), unixNow);
}

// The empty userId is the whole login state: until admit fills it, a Hello is the only frame that
// gets through.
void ChatHub::dispatch(Session& session, pc::ClientFrame&& frame, std::int64_t unixNow) {
    if (session.userId.empty()) {
        if (auto* hello = std::get_if<pc::Hello>(&frame)) return onHello(session, *hello, unixNow);
        return kick(session, pc::CloseReason::ProtocolError, "hello expected first");
    }
    // Overload resolution picks the handler, so a new type in ClientFrame does not compile until
    // it has a handle overload.
    std::visit([this, &session](const auto& request) { handle(session, request); }, frame);
}

// The plain field checks run before the token is verified, and the first failure decides the text
// the client is sent.
std::string ChatHub::refuseHello(const pc::Hello& hello, std::int64_t unixNow) const {
    if (hello.version != pc::kProtocolVersion)
        return "unsupported protocol version " + std::to_string(hello.version);
    if (!appId_.empty() && hello.appId != appId_) return "unknown application id";
    if (hello.appVersion.empty()) return "missing application version";
    if (hello.authType != pc::kAuthTypeCustom) return "unsupported authentication type";
    if (!pc::isValidUserId(hello.userId)) return "invalid user id";
    const std::string* token = findParameter(hello, pc::kTokenParameter);
    if (!token) return "missing token";
    auto claims = tokens_.verify(*token, hello.appId, unixNow);
    if (!claims) return "invalid or expired token";
    // A valid token proves only who its owner is; without this comparison any player could log in
    // under another's id.
    if (claims->playerId != hello.userId) return "token belongs to another user";
    return {};
}

void ChatHub::onHello(Session& session, const pc::Hello& hello, std::int64_t unixNow) {
    std::string refusal = refuseHello(hello, unixNow);
    if (!refusal.empty()) return kick(session, pc::CloseReason::AuthenticationFailed, refusal);
    admit(session, hello.userId);
}

// Reached only after login, since dispatch sends the first hello to onHello.
void ChatHub::handle(Session& session, const pc::Hello&) {
    kick(session, pc::CloseReason::ProtocolError, "hello sent twice");
}

void ChatHub::admit(Session& session, const std::string& userId) {
    if (auto previous = users_.find(userId); previous != users_.end()) {
        // The game reconnects at once after a lost link, often before the service has noticed the
        // loss: the newer connection wins and the user stays online throughout. The older one hears
        // why, so that it does not connect again and push this one out in turn.
        SessionId stale = previous->second;
        spdlog::info("chat: {} connected again; closing the older connection", userId);
        auto reason = pc::CloseReason::LoggedInElsewhere;
        sendToOne(stale, pc::Close{reason, std::string(pc::describe(reason)) + ": a newer connection of the same user"});
        outbox_.close(stale, reason, true);
        // Passing false keeps followers from seeing a brief offline. This also erases the user's
        // entry in users_, so it has to come before the new one is written below. Erasing another
        // element of an unordered_map leaves the `session` reference valid.
        forget(stale, false);
    }
    // Goes together with setting userId: from here on, unload takes this session out of the
    // connection count only.
    if (auto load = addresses_.find(session.address); load != addresses_.end()) --load->second.unauthenticated;
    session.userId = userId;
    session.presence = {userId, pc::kStatusOnline, false, {}};
    // Registered before followers are told, so a presence lookup from now on finds this session.
    users_[userId] = session.id;
    sendToOne(session.id, pc::Welcome{userId});
    notifyFollowers(session.presence);
}

void ChatHub::handle(Session& session, const pc::Subscribe& request) {
    // Only valid names not yet held count, each once, and the limit is tested before anything
    // changes. With 9 channels held and a limit of 10, a request for one new name twice plus a
    // held one adds 1 and passes.
    std::set<std::string> joining;
    for (const std::string& channel : request.channels)
        if (pc::isValidChannelName(channel) && !session.channels.contains(channel)) joining.insert(channel);
    if (session.channels.size() + joining.size() > limits_.maxSubscriptions)
        return kick(session, pc::CloseReason::TooManySubscriptions,
                    "more than " + std::to_string(limits_.maxSubscriptions) + " channels");
    pc::Subscribed answer;
    for (const std::string& channel : request.channels) {
        bool ok = pc::isValidChannelName(channel);
        // The index is touched only when the session's own set grew. A name already held, or
        // repeated in the request, is still answered as ok, and an invalid one is answered as
        // failed without closing the session.
        if (ok && session.channels.insert(channel).second) channels_[channel].insert(session.id);
        answer.results.push_back({channel, ok});
    }
    sendToOne(session.id, answer);
}

void ChatHub::handle(Session& session, const pc::Unsubscribe& request) {
    // Names the session does not hold are skipped here but still appear in the answer.
    for (const std::string& channel : request.channels)
        if (session.channels.erase(channel) > 0) unlink(channels_, channel, session.id);
    sendToOne(session.id, pc::Unsubscribed{request.channels});
}

void ChatHub::handle(Session& session, const pc::SetStatus& request) {
    if (request.message.size() > limits_.maxStatusMessageBytes)
        return kick(session, pc::CloseReason::MessageTooLarge, "status message over the limit");
    // Text sent without the hasMessage flag is dropped, so it neither reaches followers nor makes
    // two equal statuses look different.
    pc::StatusUpdate next{session.userId, request.status, request.hasMessage,
                          request.hasMessage ? request.message : std::string()};
    // Repeating the current status causes no traffic to followers.
    if (next == session.presence) return;
    session.presence = std::move(next);
    notifyFollowers(session.presence);
}

void ChatHub::handle(Session& session, const pc::AddFriends& request) {
    // One bad id closes the session before any of the list is applied.
    if (!allValidUserIds(request.userIds))
        return kick(session, pc::CloseReason::ProtocolError, "invalid user id in a friends list");
    std::set<std::string> adding(request.userIds.begin(), request.userIds.end());
    // What remains are real additions, without repeats or users already followed. With 4 followed
    // and a limit of 5, asking for a new user twice and a followed one adds 1 and passes.
    std::erase_if(adding, [&session](const std::string& id) { return session.following.contains(id); });
    if (session.following.size() + adding.size() > limits_.maxFriends)
        return kick(session, pc::CloseReason::TooManyFriends,
                    "more than " + std::to_string(limits_.maxFriends) + " users on the presence list");
    for (const std::string& id : adding) {
        session.following.insert(id);
        // The followed user need not be online or even known: the entry waits under the id, and
        // admit finds it when that user logs in.
        followers_[id].insert(session.id);
    }
    // Every requested user's current status, once each, in request order.
    std::set<std::string> reported;
    for (const std::string& id : request.userIds)
        if (reported.insert(id).second) sendToOne(session.id, presenceOf(id));
}

void ChatHub::handle(Session& session, const pc::RemoveFriends& request) {
    if (!allValidUserIds(request.userIds))
        return kick(session, pc::CloseReason::ProtocolError, "invalid user id in a friends list");
    // Users not on the list are ignored, and no answer is sent.
    for (const std::string& id : request.userIds)
        if (session.following.erase(id) > 0) unlink(followers_, id, session.id);
}

void ChatHub::handle(Session& session, const pc::SendPrivate& request) {
    if (!pc::isValidUserId(request.target))
        return kick(session, pc::CloseReason::ProtocolError, "invalid receiver id");
    if (request.text.size() > limits_.maxMessageBytes)
        return kick(session, pc::CloseReason::MessageTooLarge,
                    "message of " + std::to_string(request.text.size()) + " bytes over the limit of " +
                        std::to_string(limits_.maxMessageBytes));
    std::vector<SessionId> to{session.id};  // the sender gets its echo
    // If the receiver is offline, only the sender gets the frame and nothing is kept for later.
    // The second condition stops a message to oneself from arriving twice.
    if (auto receiver = users_.find(request.target);
        receiver != users_.end() && receiver->second != session.id)
        to.push_back(receiver->second);
    sendTo(to, pc::PrivateMessage{session.userId, pc::privateChannelName(session.userId, request.target),
                                  request.text});
}

pc::StatusUpdate ChatHub::presenceOf(const std::string& userId) const {
    auto user = users_.find(userId);
    if (user == users_.end()) return offline(userId);
    // at() relies on users_ naming only live sessions; forget keeps that true by removing both
    // entries.
    return sessions_.at(user->second).presence;
}

void ChatHub::notifyFollowers(const pc::StatusUpdate& update) {
    auto followers = followers_.find(update.userId);
    if (followers == followers_.end()) return;
    // Copied because sendTo takes a span, which needs contiguous elements, and a set has none.
    std::vector<SessionId> to(followers->second.begin(), followers->second.end());
    sendTo(to, update);
}

void ChatHub::sendTo(std::span<const SessionId> to, const pc::ServerFrame& frame) {
    // Encoded once, and the same bytes go to every receiver.
    auto bytes = pc::encode(frame);
    // Every field came from a decoded frame within the limits, so it always fits the wire.
    if (!bytes) return spdlog::error("chat: a frame for {} sessions did not fit the wire", to.size());
    outbox_.send(to, *bytes);
}

void ChatHub::sendToOne(SessionId to, const pc::ServerFrame& frame) {
    sendTo({&to, 1}, frame);
}

void ChatHub::logKick(const Session& session, pc::CloseReason reason, const std::string& detail) {
    if (!session.userId.empty())
        return spdlog::info("chat: closing {}: {} ({})", session.userId, pc::describe(reason), detail);
    // Only closings before hello are throttled; an empty result means this line is not written.
    // The time is read here because not every path to a kick has one to pass on.
    auto heldBack = unauthenticatedLog_.admit(Clock::now());
    if (heldBack)
        spdlog::info("chat: closing a connection before hello: {} ({}){}", pc::describe(reason), detail,
                     heldBackNote(*heldBack));
}

// Destroys the session behind `session`, so callers must return without touching it again. The
// Close frame is handed over before the transport is told to close, or the client would miss the
// reason.
void ChatHub::kick(Session& session, pc::CloseReason reason, const std::string& detail) {
    logKick(session, reason, detail);
    SessionId id = session.id;
    sendToOne(id, pc::Close{reason, std::string(pc::describe(reason)) + ": " + detail});
    outbox_.close(id, reason, true);
    forget(id, true);
}

void ChatHub::forget(SessionId id, bool reportOffline) {
    auto it = sessions_.find(id);
    // An unknown id is no error: the transport may report a session closed after a kick has
    // already forgotten it.
    if (it == sessions_.end()) return;
    // Moved out so that its lists outlive the map entry and can still drive the clean-up below.
    Session session = std::move(it->second);
    sessions_.erase(it);
    unload(session);
    for (const std::string& channel : session.channels) unlink(channels_, channel, id);
    for (const std::string& followed : session.following) unlink(followers_, followed, id);
    auto user = users_.find(session.userId);
    // Only the session users_ points at can take its user offline; one that never got past hello
    // stops here.
    if (user == users_.end() || user->second != id) return;
    users_.erase(user);
    // Sent last, when the session's own follow links are gone, so a user following itself gets no
    // notice on the closed session.
    if (reportOffline) notifyFollowers(offline(session.userId));
}

void ChatHub::closed(SessionId id) {
    forget(id, true);
}

void ChatHub::expireHellos(Clock::time_point now) {
    // Collected first because kick erases from sessions_, which would break the loop over it. A
    // session exactly at the timeout is still kept.
    std::vector<SessionId> late;
    for (const auto& [id, session] : sessions_)
        if (session.userId.empty() && now - session.openedAt > limits_.helloTimeout) late.push_back(id);
    for (SessionId id : late)
        kick(sessions_.at(id), pc::CloseReason::AuthenticationTimeout, "no hello in time");
}

void ChatHub::shutdown() {
    std::vector<SessionId> all;
    for (const auto& [id, session] : sessions_) all.push_back(id);
    sendTo(all, pc::Close{pc::CloseReason::ServerShutdown,
                          std::string(pc::describe(pc::CloseReason::ServerShutdown))});
    // Cleared in bulk instead of through forget, so nobody is sent offline notices about the
    // others. The indexes must be emptied along with the sessions, or they would name sessions
    // that no longer exist.
    sessions_.clear();
    addresses_.clear();
    users_.clear();
    followers_.clear();
    channels_.clear();
}

}  // namespace pool::services::chat
