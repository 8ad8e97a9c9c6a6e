#pragma once
// The stand-in's routes for what the game asks of a social network beyond the sign-in: the
// friends graph, the recipient picker of app requests, link sharing, and the page where users
// make friends.

#include "services/http/Router.h"

#include <string>

namespace pool::services {
class ServiceClock;
}

namespace pool::services::social {

struct SocialDialogs;
class SocialGraph;
class SocialNetwork;

/// What the routes work with; every reference must outlive the server.
struct SocialGraphContext {
    SocialNetwork& network;
    SocialGraph& graph;
    SocialDialogs& dialogs;
    const ServiceClock& clock;
    std::string pictureBase;
    bool sharePostIds = false;  // whether a posted share answers with its post id
};

/// GET graph/me/friends, graph/me/invitable_friends; the app-request and share dialogs.
void addGraphRoutes(http::Router& router, const SocialGraphContext& context);

/// GET and POST the friends page (SocialFriendsPage.cpp).
void addFriendsPage(http::Router& router, SocialNetwork& network, SocialGraph& graph);

}  // namespace pool::services::social
