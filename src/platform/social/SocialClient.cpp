/*
 * Sends the social network's requests on a worker and turns their JSON answers into typed results
 * on the main-thread queue. The public calls build a path and body and go through get() or post()
 * into send(), which picks the success or the failure callback by HTTP status. Answers are parsed
 * inside the posted callbacks, so parsing happens where the queue is run and not on the worker.
 * The dialogs take two steps: opening one yields a dialog id, which the matching answer call must
 * send back. The access token is the state shared between threads, and a mutex guards it.
 */
#include "platform/social/SocialClient.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/core/MainThreadQueue.h"
#include "platform/http/HttpWorker.h"
#include "protocol/social/SocialProtocol.h"

#include <nlohmann/json.hpp>

namespace pool::platform::social {

namespace api = pool::protocol::social;
namespace f = api::field;
using nlohmann::json;

namespace {

// Reduces a failed answer to one error. Status 0 stands for no HTTP answer at all, so the
// transport's own text is used. Otherwise a JSON body with a string "error" supplies the code, and
// anything else, such as an HTML page, becomes HttpError with the status number.
SocialError errorOf(const http::HttpWorkerAnswer& answer) {
    SocialError error;
    error.httpStatus = static_cast<int>(answer.status);
    if (answer.status == 0) {
        error.code = "ConnectionFailed";
        error.message = "the social network cannot be reached: " + answer.transportError;
        return error;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // takes the else branch.
    auto body = json::parse(answer.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) {
        error.code = body["error"].get<std::string>();
        error.message = body.value("message", std::string());
    } else {
        error.code = "HttpError";
        error.message = "the social network answered HTTP " + std::to_string(answer.status);
    }
    return error;
}

// Throws for anything but a JSON object. The parsers that use it run inside parsed(), which turns
// the exception into an error callback.
json objectOf(const std::string& text) {
    auto parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object()) throw std::runtime_error("the answer is not a JSON object");
    return parsed;
}

// Reads an entry leniently: missing or null gives an empty string, a string comes without quotes,
// and other values come as JSON text, so both 42 and "42" give 42. This lets ids arrive as numbers
// or strings.
std::string textOf(const json& object, std::string_view key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

// Keeps only top-level strings, numbers and booleans; nulls, arrays and nested objects are
// dropped, and a caller that needs them must read the raw result.
std::map<std::string, std::string> dictionaryOf(const json& object) {
    std::map<std::string, std::string> dictionary;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) dictionary[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean()) dictionary[key] = value.dump();
    }
    return dictionary;
}

// Follows picture.data.url and gives an empty string as soon as a level is missing or not an
// object, so a friend without a picture is still listed.
std::string pictureUrlOf(const json& user) {
    auto picture = user.find("picture");
    if (picture == user.end() || !picture->is_object()) return {};
    auto data = picture->find("data");
    if (data == picture->end() || !data->is_object()) return {};
    return textOf(*data, "url");
}

AppRequestDialog appRequestDialogOf(const std::string& body) {
    json answer = objectOf(body);
    // The dialog id is required: at() throws without it, since the dialog could not be answered. A
    // missing maximum becomes 0, which the overlay treats as no limit.
    AppRequestDialog dialog{answer.at(f::kDialogId).get<std::string>(), textOf(answer, f::kMessage),
                            textOf(answer, f::kTitle), answer.value(f::kMaxRecipients, 0), {}, {}};
    for (const auto& user : answer.at(f::kCandidates))
        dialog.candidates.push_back({textOf(user, "id"), textOf(user, "name"), pictureUrlOf(user)});
    // The preselected ids are optional and default to an empty array, whereas the candidates above
    // must be present.
    for (const auto& id : answer.value(f::kSelected, json::array())) dialog.selected.push_back(id.get<std::string>());
    return dialog;
}

ShareDialog shareDialogOf(const std::string& body) {
    json answer = objectOf(body);
    return {answer.at(f::kDialogId).get<std::string>(), textOf(answer, f::kLink), textOf(answer, f::kTitle),
            textOf(answer, f::kDescription)};
}

// Only the message is always written; the other fields are left out when empty or unset, so the
// server can tell "not given" from a value.
json appRequestBody(const AppRequestParams& params) {
    json body = {{f::kMessage, params.message}};
    if (!params.to.empty()) body[f::kTo] = params.to;
    std::string filters;
    // Joins the filters with commas: "a" and "b" become "a,b".
    for (const auto& filter : params.filters) filters += (filters.empty() ? "" : ",") + filter;
    if (!filters.empty()) body[f::kFilters] = filters;
    if (params.maxRecipients) body[f::kMaxRecipients] = *params.maxRecipients;
    if (params.data) body[f::kData] = *params.data;
    if (params.title) body[f::kTitle] = *params.title;
    return body;
}

// Empty parts are skipped: "12,,34" gives 12 and 34, and an empty text gives no parts. The <= lets
// the loop look once at the end position, where a trailing comma leaves nothing to add.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

}  // namespace

std::vector<std::string> recipientsOfAnswer(const std::string& rawResult) {
    auto answer = json::parse(rawResult, nullptr, false);
    if (!answer.is_object() || !answer.contains(f::kTo)) return {};
    return splitAtCommas(textOf(answer, f::kTo));
}

// config_ is initialised before transport_, which reads the address and timeout from it.
// transport_ is declared last in the class, so it is destroyed first, while the token and mutex
// its jobs use still exist.
SocialClient::SocialClient(SocialClientConfig config, engine::MainThreadQueue& queue)
    : config_(std::move(config)),
      queue_(queue),
      transport_(std::make_unique<http::HttpWorker>(config_.baseUrl, config_.timeoutSeconds)) {}

// Defined here because destroying the unique_ptr needs the complete HttpWorker type, which the
// header only declares.
SocialClient::~SocialClient() = default;

void SocialClient::setAccessToken(std::string token) {
    std::lock_guard lock(tokenMutex_);
    accessToken_ = std::move(token);
}

std::string SocialClient::accessToken() const {
    std::lock_guard lock(tokenMutex_);
    return accessToken_;
}

// The one route for all requests. The job runs on the worker and hands just one of the two
// callbacks to the main-thread queue. The posted functions capture the callback and data but not
// the client, so they do not depend on its lifetime once queued.
void SocialClient::send(std::string method, std::string path, std::string body, Success<std::string> onSuccess,
                        Failure onError) {
    transport_->enqueue([this, method = std::move(method), path = std::move(path), body = std::move(body),
                         onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        // The token is read when the job runs, not when it is queued, so a request still waiting
        // uses the latest token.
        http::HttpWorkerAnswer answer = transport_->request(method, path, body, accessToken());
        // Only 200 counts as success; other 2xx codes are reported as errors too.
        if (answer.status == 200) {
            queue_.post([onSuccess, text = std::move(answer.body)] {
                if (onSuccess) onSuccess(text);
            });
            return;
        }
        SocialError error = errorOf(answer);
        // The path is cut at '?' to keep query values out of the log.
        log::debug("social: {} {} refused: {}", method, path.substr(0, path.find('?')), error.code);
        queue_.post([onError, error = std::move(error)] {
            if (onError) onError(error);
        });
    });
}

void SocialClient::get(std::string path, Success<std::string> onSuccess, Failure onError) {
    send("GET", std::move(path), {}, std::move(onSuccess), std::move(onError));
}

void SocialClient::post(std::string path, std::string jsonBody, Success<std::string> onSuccess, Failure onError) {
    send("POST", std::move(path), std::move(jsonBody), std::move(onSuccess), std::move(onError));
}

void SocialClient::graphRequest(const std::string& query, std::function<void(const GraphResult&)> onAnswer) {
    // Accepts queries with or without a leading slash: "me" and "/me" lead to the same path.
    std::string path = std::string(api::route::kGraph) + (query.starts_with('/') ? "" : "/") + query;
    get(
        std::move(path),
        [onAnswer](const std::string& body) {
            GraphResult result;
            result.rawResult = body;
            auto parsed = json::parse(body, nullptr, false);
            if (parsed.is_object()) result.resultDictionary = dictionaryOf(parsed);
            else result.error = "the graph answer is not a JSON object";
            if (onAnswer) onAnswer(result);
        },
        [onAnswer](const SocialError& error) {
            if (onAnswer) onAnswer(GraphResult{error.text(), {}, {}});
        });
}

namespace {

// Parses a 200 answer on the main thread; a malformed one becomes the error callback's.
template <typename T>
std::function<void(const std::string&)> parsed(T (*parse)(const std::string&), std::function<void(const T&)> onSuccess,
                                               std::function<void(const SocialError&)> onError) {
    // T is deduced from the parse function, so each dialog needs only its own parser. A parse
    // failure is reported with status 200, because the HTTP exchange itself succeeded.
    return [parse, onSuccess = std::move(onSuccess), onError = std::move(onError)](const std::string& body) {
        try {
            T value = parse(body);
            if (onSuccess) onSuccess(value);
        } catch (const std::exception& e) {
            if (onError) onError({200, "InvalidAnswer", std::string("unexpected answer: ") + e.what()});
        }
    };
}

}  // namespace

void SocialClient::openAppRequestDialog(const AppRequestParams& params, Success<AppRequestDialog> onSuccess,
                                        Failure onError) {
    post(std::string(api::route::kAppRequestDialog), appRequestBody(params).dump(),
         parsed(appRequestDialogOf, std::move(onSuccess), onError), onError);
}

void SocialClient::answerAppRequestDialog(const std::string& dialogId, const std::vector<std::string>& to, bool cancel,
                                          std::function<void(const AppRequestResult&)> onAnswer) {
    json body = {{f::kDialogId, dialogId}};
    // A cancellation sends the flag and no recipients, whatever `to` holds.
    if (cancel) body[f::kCancel] = true;
    else body[f::kTo] = to;
    post(
        std::string(api::route::kAppRequestAnswer), body.dump(),
        [onAnswer](const std::string& text) {
            AppRequestResult result;
            result.rawResult = text;
            auto answer = json::parse(text, nullptr, false);
            // The object check must come first, as value() throws on other JSON types. Whether the
            // request was cancelled is taken from the answer, not from the `cancel` argument.
            result.cancelled = answer.is_object() && answer.value(f::kCancelled, false);
            if (!answer.is_object()) result.error = "the answer is not a JSON object";
            else if (!result.cancelled) {
                result.requestId = textOf(answer, f::kRequest);
                result.to = recipientsOfAnswer(text);
            }
            if (onAnswer) onAnswer(result);
        },
        [onAnswer](const SocialError& error) {
            AppRequestResult result;
            result.error = error.text();
            if (onAnswer) onAnswer(result);
        });
}

void SocialClient::openShareDialog(const ShareParams& params, Success<ShareDialog> onSuccess, Failure onError) {
    json body = {{f::kLink, params.contentUrl}, {f::kTitle, params.title}, {f::kDescription, params.description}};
    post(std::string(api::route::kShareDialog), body.dump(), parsed(shareDialogOf, std::move(onSuccess), onError),
         onError);
}

void SocialClient::answerShareDialog(const std::string& dialogId, bool cancel,
                                     std::function<void(const ShareResult&)> onAnswer) {
    json body = {{f::kDialogId, dialogId}};
    if (cancel) body[f::kCancel] = true;
    post(
        std::string(api::route::kShareAnswer), body.dump(),
        [onAnswer](const std::string& text) {
            ShareResult result;
            result.rawResult = text;
            auto answer = json::parse(text, nullptr, false);
            result.cancelled = answer.is_object() && answer.value(f::kCancelled, false);
            // A missing post id gives an empty string, so a cancelled share needs no branch of its
            // own.
            if (!answer.is_object()) result.error = "the answer is not a JSON object";
            else result.postId = textOf(answer, f::kPostId);
            if (onAnswer) onAnswer(result);
        },
        [onAnswer](const SocialError& error) {
            ShareResult result;
            result.error = error.text();
            if (onAnswer) onAnswer(result);
        });
}

}  // namespace pool::platform::social
