#pragma once
// The game's client of the social network: GET and POST under its address with the access
// token, graph requests, and the app-request and share dialogs. The I/O runs on a worker thread,
// one request after the other in the order made; every callback is delivered through the
// engine's main-thread queue, like the other service clients.

#include "platform/social/SocialTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace pool::engine {
class MainThreadQueue;
}

namespace pool::platform::http {
class HttpWorker;
}

namespace pool::platform::social {

struct SocialClientConfig {
    std::string baseUrl;  // e.g. http://127.0.0.1:8081
    long timeoutSeconds = 15;
};

class SocialClient {
public:
    template <typename T>
    using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const SocialError&)>;

    /// `queue` must outlive the client. Callbacks of requests still running at destruction are dropped.
    SocialClient(SocialClientConfig config, engine::MainThreadQueue& queue);
    ~SocialClient();
    SocialClient(const SocialClient&) = delete;
    SocialClient& operator=(const SocialClient&) = delete;

    /// The token sent with every later request (the sign-in sets it).
    void setAccessToken(std::string token);
    std::string accessToken() const;
    const std::string& baseUrl() const { return config_.baseUrl; }

    /// A GET of a path (with its query) under the address: the body of a 200 answer, or the error.
    void get(std::string path, Success<std::string> onSuccess, Failure onError);
    /// A POST of a JSON body.
    void post(std::string path, std::string jsonBody, Success<std::string> onSuccess, Failure onError);

    /// A graph request such as "me?fields=first_name" or "/me/invitable_friends?limit=5000&...".
    /// One callback, with the error text set when it failed.
    void graphRequest(const std::string& query, std::function<void(const GraphResult&)> onAnswer);

    /// Opens the recipient picker of an invitation.
    void openAppRequestDialog(const AppRequestParams& params, Success<AppRequestDialog> onSuccess, Failure onError);
    /// Sends the invitation to the picked friends, or cancels it (`to` empty and `cancel`).
    void answerAppRequestDialog(const std::string& dialogId, const std::vector<std::string>& to, bool cancel,
                                std::function<void(const AppRequestResult&)> onAnswer);
    /// Opens the share dialog of a link.
    void openShareDialog(const ShareParams& params, Success<ShareDialog> onSuccess, Failure onError);
    /// Posts the link, or cancels.
    void answerShareDialog(const std::string& dialogId, bool cancel, std::function<void(const ShareResult&)> onAnswer);

private:
    void send(std::string method, std::string path, std::string body, Success<std::string> onSuccess, Failure onError);

    SocialClientConfig config_;
    engine::MainThreadQueue& queue_;
    mutable std::mutex tokenMutex_;
    std::string accessToken_;
    std::unique_ptr<http::HttpWorker> transport_;
};

/// The recipients of an invitation's raw answer: its "to" entry taken as text, split at ",".
/// Empty when the answer has no "to" (a cancelled request) or is not JSON.
std::vector<std::string> recipientsOfAnswer(const std::string& rawResult);

}  // namespace pool::platform::social
