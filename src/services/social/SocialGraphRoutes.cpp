/*
 * Serves the friend lists and the two dialogs, app request and share, to signed-in users. A dialog
 * takes two calls: the first checks the content, stores it in the dialog table and answers with a
 * dialog id; the second takes it out by that id and either cancels or carries it out through the
 * graph. The content acted on is thus the stored one, and the answer adds only the cancel flag or
 * the chosen recipients. Handlers share one SocialGraphContext, held by reference.
 */
#include "services/social/SocialGraphRoutes.h"

#include "protocol/social/SocialProtocol.h"
#include "services/http/JsonRoutes.h"
#include "services/social/SocialDialogs.h"
#include "services/social/SocialGraph.h"
#include "services/social/SocialNetwork.h"
#include "services/social/SocialRequests.h"
#include "services/storage/ServiceClock.h"

namespace pool::services::social {

namespace api = pool::protocol::social;
namespace f = api::field;
using nlohmann::json;

namespace {

// The picker shows each candidate with a small picture, as the game's invite rows do.
const GraphFields kCandidateFields{true, true, false, PictureSize{100, 100}};

// The count is that of the users listed here, after the caller's limit was applied.
json userList(const std::vector<SocialUser>& users, const GraphFields& fields, const std::string& pictureBase) {
    json data = json::array();
    for (const auto& user : users) data.push_back(userJson(user, fields, pictureBase));
    return {{"data", data}, {"summary", {{"total_count", users.size()}}}};
}

// The comma goes in front of each id but the first: "12" and "34" become "12,34", and an empty
// list gives an empty text.
std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
    return text;
}

// Missing optional fields become empty texts, which parseRecipientFilter reads as all friends. The
// limits that finally count, such as at most 50 recipients, are set by checkAppRequest.
AppRequest appRequestOf(const http::JsonRequest& in) {
    AppRequest request;
    request.message = in.text(f::kMessage);
    request.to = in.optionalTextList(f::kTo);
    request.filter = parseRecipientFilter(in.optionalText(f::kFilters).value_or(""));
    request.maxRecipients = static_cast<int>(in.optionalInteger(f::kMaxRecipients, 0, 0, 1000));
    request.data = in.optionalText(f::kData).value_or("");
    request.title = in.optionalText(f::kTitle).value_or("");
    return request;
}

// The candidates of a request naming its recipients are those recipients (all preselected);
// otherwise every friend the filter allows.
json openAppRequest(const SocialGraphContext& c, const SocialUser& user, AppRequest request) {
    // Throws before the graph is queried or a dialog is stored, so a bad request leaves no open
    // dialog.
    c.graph.checkAppRequest(request);
    auto allowed = c.graph.candidates(user.userId, request.filter);
    std::vector<SocialUser> shown;
    if (request.to.empty()) {
        shown = allowed;
    } else {
        // Keeps the order in which the request names its recipients. One who is not an allowed
        // friend refuses the whole request instead of being left out.
        for (const auto& id : request.to) {
            auto found = std::find_if(allowed.begin(), allowed.end(), [&](const SocialUser& u) { return u.userId == id; });
            if (found == allowed.end())
                throw http::HttpError(403, "RecipientNotAllowed", "user " + id + " is not a friend this request may go to");
            shown.push_back(*found);
        }
    }
    json candidates = json::array();
    for (const auto& u : shown) candidates.push_back(userJson(u, kCandidateFields, c.pictureBase));
    // Built before the dialog is opened, because opening moves the request away and its texts
    // would then be gone.
    json answer = {{f::kMessage, request.message},
                   {f::kTitle, request.title},
                   {f::kMaxRecipients, request.maxRecipients},
                   {f::kCandidates, candidates},
                   {f::kSelected, request.to}};
    answer[f::kDialogId] = c.dialogs.appRequests.open(user.userId, std::move(request), c.clock.nowSeconds());
    return answer;
}

// One answer for all three cases, since take() returns nothing for each and does not say which it
// was.
http::HttpError unknownDialog() {
    return http::HttpError(404, "DialogNotFound", "this dialog is closed, lapsed or not yours");
}

// Taking the dialog closes it before the answer is looked at. A cancel needs no further step, but
// a refusal by sendAppRequest also uses the dialog up, and the game must open a new one. The
// recipients come from this answer, not from the 'to' stored at opening, which was only the
// preselection.
json answerAppRequest(const SocialGraphContext& c, const SocialUser& user, const http::JsonRequest& in) {
    auto request = c.dialogs.appRequests.take(in.text(f::kDialogId), user.userId, c.clock.nowSeconds());
    if (!request) throw unknownDialog();
    if (in.optionalFlag(f::kCancel, false)) return {{f::kCancelled, true}};
    auto sent = c.graph.sendAppRequest(user.userId, *request, in.optionalTextList(f::kTo));
    return {{f::kRequest, sent.requestId}, {f::kTo, joined(sent.to)}};
}

json openShare(const SocialGraphContext& c, const SocialUser& user, const http::JsonRequest& in) {
    ShareRequest share{in.text(f::kLink), in.optionalText(f::kTitle).value_or(""),
                       in.optionalText(f::kDescription).value_or("")};
    // The link and the lengths, in bytes, are checked before opening, so the table holds only
    // shares that passed.
    SocialGraph::checkShareLink(share.link);
    if (share.title.size() > 256 || share.description.size() > 1024)
        throw http::HttpError(400, "InvalidParams", "'title' or 'description' is too long");
    json answer = {{f::kLink, share.link}, {f::kTitle, share.title}, {f::kDescription, share.description}};
    answer[f::kDialogId] = c.dialogs.shares.open(user.userId, std::move(share), c.clock.nowSeconds());
    return answer;
}

// Only the link goes on to the graph; title and description served the dialog and end with it.
json answerShare(const SocialGraphContext& c, const SocialUser& user, const http::JsonRequest& in) {
    auto share = c.dialogs.shares.take(in.text(f::kDialogId), user.userId, c.clock.nowSeconds());
    if (!share) throw unknownDialog();
    if (in.optionalFlag(f::kCancel, false)) return {{f::kCancelled, true}};
    std::string postId = c.graph.share(user.userId, share->link);
    // The share is already stored at this point; without sharePostIds the game gets an empty
    // object in place of the id.
    if (!c.sharePostIds) return json::object();
    return {{f::kPostId, postId}};
}

using SignedInHandler = json (*)(const SocialGraphContext&, const SocialUser&, const http::JsonRequest&);

// Resolves the access token before the handler runs, so handlers can rely on a known user; without
// a live token the request ends in 401. The lambda keeps a reference to the context, which must
// stay in place as long as the router serves.
void postSignedIn(http::Router& router, std::string_view route, const SocialGraphContext& c, SignedInHandler handler) {
    http::postJson(router, route, [&c, handler](const http::JsonRequest& in, const http::Request& req) {
        return handler(c, signedInUser(c.network, req), in);
    });
}

// Without "limit" 25 friends are returned; a value outside 1 to kMaxFriends is answered with 400,
// not clamped. The flag is captured by value because it is gone once this function returns.
void getFriends(http::Router& router, std::string_view path, const SocialGraphContext& c, bool players) {
    router.get(std::string(api::route::kGraph) + "/" + std::string(path),
               [&c, players](const http::Request& req, http::Response& res) {
                   auto user = signedInUser(c.network, req);
                   auto fields = parseGraphFields(req.param("fields"));
                   auto limit = static_cast<std::size_t>(
                       intParameter(req, "limit", 25, 1, static_cast<int>(SocialGraph::kMaxFriends)));
                   auto users = players ? c.graph.friendsWhoPlay(user.userId, limit)
                                        : c.graph.invitableFriends(user.userId, limit);
                   http::sendJson(res, 200, userList(users, fields, c.pictureBase));
               });
}

}  // namespace

void addGraphRoutes(http::Router& router, const SocialGraphContext& context) {
    getFriends(router, api::graph::kFriends, context, true);
    getFriends(router, api::graph::kInvitableFriends, context, false);
    // openAppRequest takes a parsed AppRequest, so this lambda adapts it to the common handler
    // signature. It must capture nothing, or it would not convert to the function pointer.
    postSignedIn(router, api::route::kAppRequestDialog, context,
                 [](const SocialGraphContext& c, const SocialUser& user, const http::JsonRequest& in) {
                     return openAppRequest(c, user, appRequestOf(in));
                 });
    postSignedIn(router, api::route::kAppRequestAnswer, context, answerAppRequest);
    postSignedIn(router, api::route::kShareDialog, context, openShare);
    postSignedIn(router, api::route::kShareAnswer, context, answerShare);
}

}  // namespace pool::services::social
