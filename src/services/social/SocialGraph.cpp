/*
 * Applies the rules for friendships, app requests and shared links, and leaves the keeping of them
 * to the store. Friendships are changed by user name, while the queries and everything sent work
 * with user ids. The friend queries all go through friendsWhere, and sending an app request uses
 * the same query to decide who may receive it. Each operation finishes its checks before it
 * writes, so a refusal leaves nothing behind in the store.
 */
#include "services/social/SocialGraph.h"

#include "services/http/HttpError.h"
#include "services/storage/ServiceClock.h"

#include <algorithm>
#include <set>

namespace pool::services::social {

namespace {

// The text limits count bytes, not characters: a letter that takes two bytes in UTF-8 counts
// twice.
constexpr std::size_t kMaxMessage = 1024;
constexpr std::size_t kMaxData = 4096;
constexpr std::size_t kMaxTitle = 128;
constexpr std::size_t kMaxLink = 2048;
constexpr int kMaxRecipientsCap = 50;

http::HttpError invalid(const std::string& message) { return http::HttpError(400, "InvalidParams", message); }

// Newlines are let through, so a message may have several lines; a tab or carriage return is
// refused. The cast matters where char is signed: bytes of UTF-8 letters would be negative there
// and count as below 0x20.
bool hasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; });
}

// An optional text that is empty passes all three checks.
void checkText(const std::string& text, std::size_t max, const char* name, bool required) {
    if (required && text.empty()) throw invalid(std::string("'") + name + "' is empty");
    if (text.size() > max) throw invalid(std::string("'") + name + "' is longer than " + std::to_string(max) + " bytes");
    if (hasControlCharacter(text)) throw invalid(std::string("'") + name + "' has control characters");
}

bool allowed(const SocialFriend& f, RecipientFilter filter) {
    switch (filter) {
        case RecipientFilter::NonPlayers: return !f.player;
        case RecipientFilter::Players: return f.player;
        case RecipientFilter::All: return true;
    }
    // Reached only by a value outside the enumeration, which then matches no friend. A new filter
    // therefore selects nobody until it gets its own case.
    return false;
}

}  // namespace

// The match is exact and case-sensitive: "App_Users" is refused, not read as no filter.
RecipientFilter parseRecipientFilter(const std::string& filters) {
    if (filters.empty()) return RecipientFilter::All;
    if (filters == "app_non_users") return RecipientFilter::NonPlayers;
    if (filters == "app_users") return RecipientFilter::Players;
    throw invalid("'filters' must be empty, \"app_users\" or \"app_non_users\"");
}

SocialUser SocialGraph::userNamed(const std::string& name) {
    auto user = store_.userByName(name);
    if (!user) throw http::HttpError(404, "UserNotFound", "there is no user named '" + name + "'");
    return *user;
}

bool SocialGraph::befriend(const std::string& userName, const std::string& friendName) {
    auto user = userNamed(userName);
    auto other = userNamed(friendName);
    // Compares the ids found, not the names typed, so two spellings the store resolves to one user
    // are caught as well.
    if (user.userId == other.userId) throw invalid("a user cannot befriend himself");
    // A friendship counts for both sides, so both need room: 4999 friends still pass, 5000 do not.
    if (store_.friendCount(user.userId) >= kMaxFriends || store_.friendCount(other.userId) >= kMaxFriends)
        throw http::HttpError(409, "LimitReached", "a user has at most " + std::to_string(kMaxFriends) + " friends");
    return store_.addFriendship(user.userId, other.userId);
}

bool SocialGraph::unfriend(const std::string& userName, const std::string& friendName) {
    return store_.removeFriendship(userNamed(userName).userId, userNamed(friendName).userId);
}

// Keeps the store's order. The limit counts friends that passed the filter, not friends looked at:
// with limit 2 and player, non-player, player, player, the Players filter returns the first and
// the third.
std::vector<SocialUser> SocialGraph::friendsWhere(const std::string& userId, RecipientFilter filter, std::size_t limit) {
    std::vector<SocialUser> users;
    for (auto& f : store_.friendsOf(userId)) {
        if (users.size() >= limit) break;
        if (allowed(f, filter)) users.push_back(std::move(f.user));
    }
    return users;
}

std::vector<SocialUser> SocialGraph::friendsWhoPlay(const std::string& userId, std::size_t limit) {
    return friendsWhere(userId, RecipientFilter::Players, limit);
}

std::vector<SocialUser> SocialGraph::invitableFriends(const std::string& userId, std::size_t limit) {
    return friendsWhere(userId, RecipientFilter::NonPlayers, limit);
}

std::vector<SocialUser> SocialGraph::candidates(const std::string& userId, RecipientFilter filter) {
    return friendsWhere(userId, filter, kMaxFriends);
}

// Runs twice for a request: before its dialog opens and again in sendAppRequest. Only the size of
// 'to' is looked at here; who is in it is checked against the graph elsewhere.
void SocialGraph::checkAppRequest(const AppRequest& request) const {
    checkText(request.message, kMaxMessage, "message", true);
    checkText(request.data, kMaxData, "data", false);
    checkText(request.title, kMaxTitle, "title", false);
    if (request.maxRecipients < 0 || request.maxRecipients > kMaxRecipientsCap)
        throw invalid("'maxRecipients' must be 0 (no limit) to " + std::to_string(kMaxRecipientsCap));
    if (request.to.size() > kMaxFriends) throw invalid("'to' names too many users");
}

AppRequestSent SocialGraph::sendAppRequest(const std::string& fromUserId, const AppRequest& request,
                                           const std::vector<std::string>& recipients) {
    checkAppRequest(request);
    if (recipients.empty()) throw invalid("choose at least one recipient");
    // The set drops repeats, so a smaller size reveals them: "1", "2", "1" gives 2 against 3 and
    // is refused.
    std::set<std::string> unique(recipients.begin(), recipients.end());
    if (unique.size() != recipients.size()) throw invalid("a recipient is named twice");
    if (request.maxRecipients > 0 && recipients.size() > static_cast<std::size_t>(request.maxRecipients))
        throw invalid("at most " + std::to_string(request.maxRecipients) + " recipients");
    // The graph is asked again at sending time, so someone who stopped being a friend, or no
    // longer fits the filter, since the dialog opened is refused with 403.
    std::set<std::string> allowedIds;
    for (const auto& user : candidates(fromUserId, request.filter)) allowedIds.insert(user.userId);
    for (const auto& id : recipients) {
        if (!allowedIds.contains(id))
            throw http::HttpError(403, "RecipientNotAllowed", "user " + id + " is not a friend this request may go to");
    }
    AppRequestRecord record{fromUserId, recipients, request.message, request.data, request.title};
    return {store_.addAppRequest(record, clock_.nowSeconds()), recipients};
}

void SocialGraph::checkShareLink(const std::string& link) {
    // The prefix must stand at the very start and in lower case.
    bool web = link.starts_with("https://") || link.starts_with("http://");
    if (!web || link.size() > kMaxLink || hasControlCharacter(link) || link.find(' ') != std::string::npos)
        throw invalid("'link' must be an http or https address of at most 2048 characters");
}

std::string SocialGraph::share(const std::string& userId, const std::string& link) {
    checkShareLink(link);
    return store_.addShare(userId, link, clock_.nowSeconds());
}

}  // namespace pool::services::social
