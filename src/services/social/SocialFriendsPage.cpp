// The stand-in's own page where its users make and end friendships: a form with the user's name
// and password (checked on every post, nothing is remembered) and the friend's name.

#include "protocol/social/SocialProtocol.h"
#include "services/http/HttpError.h"
#include "services/http/HtmlText.h"
#include "services/social/SocialGraph.h"
#include "services/social/SocialGraphRoutes.h"
#include "services/social/SocialNetwork.h"

namespace pool::services::social {

namespace {

// Both arguments go into the page as they are, so callers must pass finished HTML: listHtml and
// the POST handler escape names and notices before they get here. The three buttons share the
// field name "action", so the one pressed decides the value act() receives.
std::string page(const std::string& notice, const std::string& friendsList) {
    std::string action(protocol::social::route::kFriendsPage);
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Friends</title>"
           "<style>body{font-family:sans-serif;max-width:32em;margin:2em auto}label{display:block;margin:.5em 0}"
           "input{width:100%}</style></head><body><h1>Friends</h1>" +
           notice + friendsList + "<form method=\"post\" action=\"" + action +
           "\"><label>Your user name <input name=\"userName\" autocomplete=\"username\"></label>"
           "<label>Your password <input name=\"password\" type=\"password\" autocomplete=\"current-password\"></label>"
           "<label>Friend's user name <input name=\"friendName\"></label>"
           "<button name=\"action\" value=\"add\">Add friend</button> "
           "<button name=\"action\" value=\"remove\">Remove friend</button> "
           "<button name=\"action\" value=\"list\">Show my friends</button></form></body></html>";
}

// Players come first and carry a mark. The "none yet" entry needs both lists empty, so a user with
// only non-playing friends doesn't see it.
std::string listHtml(const std::vector<SocialUser>& players, const std::vector<SocialUser>& others) {
    std::string html = "<h2>Your friends</h2><ul>";
    for (const auto& u : players) html += "<li>" + http::escapeHtml(u.name) + " (plays)</li>";
    for (const auto& u : others) html += "<li>" + http::escapeHtml(u.name) + "</li>";
    if (players.empty() && others.empty()) html += "<li>none yet</li>";
    return html + "</ul>";
}

// Runs the form's action; the notice says what happened.
std::string act(SocialNetwork& network, SocialGraph& graph, const http::Request& req, std::string& list) {
    // The password check comes first and throws on a mismatch, so no friendship is read or changed
    // for a user who has not proved who he is.
    auto user = network.checkPassword(req.param("userName"), req.param("password"));
    std::string action = req.param("action");
    std::string friendName = req.param("friendName");
    // Stays empty for "list", which changes nothing; the POST handler then leaves the notice
    // paragraph out.
    std::string notice;
    if (action == "add") {
        notice = graph.befriend(user.name, friendName) ? "You and " + friendName + " are friends now."
                                                       : "You and " + friendName + " were friends already.";
    } else if (action == "remove") {
        notice = graph.unfriend(user.name, friendName) ? "You and " + friendName + " are no longer friends."
                                                       : "You and " + friendName + " were not friends.";
    } else if (action != "list") {
        throw http::HttpError(400, "InvalidParams", "unknown action");
    }
    // Read after the change, so a friend just added or removed already shows correctly. With
    // kMaxFriends as the limit, neither half is cut short of what a user may have.
    list = listHtml(graph.friendsWhoPlay(user.userId, SocialGraph::kMaxFriends),
                    graph.invitableFriends(user.userId, SocialGraph::kMaxFriends));
    return notice;
}

}  // namespace

// The POST handler keeps references to the network and the graph, so both must outlive the router.
void addFriendsPage(http::Router& router, SocialNetwork& network, SocialGraph& graph) {
    std::string path(protocol::social::route::kFriendsPage);
    router.get(path, [](const http::Request&, http::Response& res) {
        res.setContent(page("", ""), "text/html; charset=utf-8");
    });
    router.post(path, [&network, &graph](const http::Request& req, http::Response& res) {
        // Declared outside the try block because the catch block uses it too. act() fills it as
        // its last step, so after a refusal it is still empty and the page shows the error without
        // a list.
        std::string list;
        try {
            std::string notice = act(network, graph, req, list);
            // The notice repeats the friend's name as typed into the form, hence the escaping.
            res.setContent(page(notice.empty() ? "" : "<p>" + http::escapeHtml(notice) + "</p>", list), "text/html; charset=utf-8");
        } catch (const http::HttpError& error) {
            // Refusals are turned into the same page with the form, keeping their status, for
            // example 404 for an unknown friend's name. Other exceptions pass through.
            res.status = error.status();
            res.setContent(page("<p role=\"alert\">" + http::escapeHtml(error.what()) + "</p>", list), "text/html; charset=utf-8");
        }
    });
}

}  // namespace pool::services::social
