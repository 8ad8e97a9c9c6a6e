#pragma once
// What the social network answers the game: graph answers, app-request (invitation) answers and
// share answers as the game's components read them, and the dialogs the player answers.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pool::platform::social {

/// A failed call: the network's code and message, or a transport failure (status 0).
struct SocialError {
    int httpStatus = 0;
    std::string code;  // e.g. "InvalidAccessToken"; "ConnectionFailed" when no answer came
    std::string message;
    /// One line for the error text of a result.
    std::string text() const { return code + ": " + message; }
};

/// A graph request's answer: an error text, or the raw JSON and its top-level texts.
struct GraphResult {
    std::string error;  // empty on success
    std::string rawResult;
    std::map<std::string, std::string> resultDictionary;  // top-level entries that are texts or numbers
};

/// An invitation to the game, as asked for.
struct AppRequestParams {
    std::string message;
    std::vector<std::string> to;       // empty: the player picks
    std::vector<std::string> filters;  // e.g. {"app_non_users"}: only friends who do not play yet
    std::optional<int> maxRecipients;  // 0 is passed as 0 (the network reads it as no limit)
    std::optional<std::string> data;
    std::optional<std::string> title;
};

/// The answer to an invitation: cancelled, an error, or the request id and its recipients.
struct AppRequestResult {
    bool cancelled = false;
    std::string error;
    std::string rawResult;  // e.g. {"request": "17", "to": "100000000000001,100000000000002"}
    std::string requestId;
    std::vector<std::string> to;
};

/// A link to share.
struct ShareParams {
    std::string contentUrl;
    std::string title;
    std::string description;
};

/// The answer to a share: cancelled, an error, or posted (with a post id when the network gives one).
struct ShareResult {
    bool cancelled = false;
    std::string error;
    std::string rawResult;
    std::string postId;
};

/// A friend the player may pick in the recipient picker.
struct SocialCandidate {
    std::string id;
    std::string name;
    std::string pictureUrl;
};

/// An open recipient picker.
struct AppRequestDialog {
    std::string dialogId;
    std::string message;
    std::string title;
    int maxRecipients = 0;  // 0: no limit
    std::vector<SocialCandidate> candidates;
    std::vector<std::string> selected;  // picked already (the request named them)
};

/// An open share dialog.
struct ShareDialog {
    std::string dialogId;
    std::string link;
    std::string title;
    std::string description;
};

}  // namespace pool::platform::social
