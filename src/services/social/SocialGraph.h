#pragma once
// The social graph of the stand-in: friendships between its users, the friends who play the game
// and those who can be invited to it, app requests (invitations) and shared links. Refusals throw
// http::HttpError.

#include "services/social/SocialStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pool::services {
class ServiceClock;
}

namespace pool::services::social {

/// Which friends an app request may go to.
enum class RecipientFilter { All, NonPlayers, Players };

/// Parses the "filters" of an app request: "", "app_non_users" or "app_users"; 400 otherwise.
RecipientFilter parseRecipientFilter(const std::string& filters);

/// An invitation as the game asks for it.
struct AppRequest {
    std::string message;
    std::vector<std::string> to;  // empty: the player picks
    RecipientFilter filter = RecipientFilter::All;
    int maxRecipients = 0;  // 0: no limit
    std::string data;
    std::string title;
};

/// What a sent app request answers: its id and the recipients, "," between them.
struct AppRequestSent {
    std::string requestId;
    std::vector<std::string> to;
};

class SocialGraph {
public:
    static constexpr std::size_t kMaxFriends = 5000;

    SocialGraph(SocialStore& store, const ServiceClock& clock) : store_(store), clock_(clock) {}

    /// Friendship by user names (commands and the friends page): 404 for an unknown name, 400 for
    /// oneself, 409 past kMaxFriends. False when they already were (were not) friends.
    bool befriend(const std::string& userName, const std::string& friendName);
    bool unfriend(const std::string& userName, const std::string& friendName);

    /// A user's friends who play the game, by name.
    std::vector<SocialUser> friendsWhoPlay(const std::string& userId, std::size_t limit);
    /// A user's friends who do not play the game yet, by name.
    std::vector<SocialUser> invitableFriends(const std::string& userId, std::size_t limit);
    /// The friends an app request may be sent to.
    std::vector<SocialUser> candidates(const std::string& userId, RecipientFilter filter);

    /// Checks an app request's texts and limits before its dialog opens (400 when wrong).
    void checkAppRequest(const AppRequest& request) const;
    /// Sends it to `recipients`: each must be a friend allowed by the filter (403 otherwise),
    /// at least one, no more than the maximum.
    AppRequestSent sendAppRequest(const std::string& fromUserId, const AppRequest& request,
                                  const std::vector<std::string>& recipients);

    /// Checks a link to share: an http or https address of at most 2048 characters (400).
    static void checkShareLink(const std::string& link);
    /// Keeps the shared link and returns the post id.
    std::string share(const std::string& userId, const std::string& link);

private:
    SocialUser userNamed(const std::string& name);
    std::vector<SocialUser> friendsWhere(const std::string& userId, RecipientFilter filter, std::size_t limit);

    SocialStore& store_;
    const ServiceClock& clock_;
};

}  // namespace pool::services::social
