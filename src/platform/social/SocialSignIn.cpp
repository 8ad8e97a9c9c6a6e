/*
 * Runs a browser sign-in and the profile calls on worker threads, handing results to the
 * main-thread queue. signIn opens a loopback listener, builds the page address from a fresh
 * verifier and state, and starts a thread that waits for the matching redirect. That thread trades
 * the code for a token and ends through one shared finish step, which clears the waiting state
 * before posting the answer. The threads share one Impl: atomics carry stop, cancel and port, the
 * mutex guards the waiting flag and the list of calls, and destroying Impl joins the threads.
 */
#include "platform/social/SocialSignIn.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/core/MainThreadQueue.h"
#include "protocol/social/SocialProtocol.h"
#include "protocol/social/UrlEncoding.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace pool::platform::social {

namespace oauth = pool::protocol::social::oauth;
using pool::protocol::social::urlEncoded;

namespace {

constexpr const char* kCallbackPath = "/callback";
constexpr std::size_t kMaxRequestBytes = 8192;

// Uses the URL-safe alphabet without padding, so the text can go into a query unescaped. The
// computed length includes libsodium's terminating zero, which the resize cuts off: 16 bytes give
// 22 characters.
std::string base64Url(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string randomText(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    return base64Url(raw.data(), raw.size());
}

// The S256 method hashes the verifier's text as sent, not the random bytes behind it. The 32-byte
// digest becomes 43 characters.
std::string challengeOf(const std::string& verifier) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    return base64Url(digest, sizeof digest);
}

// Decodes form style, so "a%20b+c" gives "a b c". A percent sign without two hex digits after it
// is kept as it stands: "%41" becomes "A", but "%4" at the end stays "%4".
std::string urlDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Names and values are decoded only after splitting, so an escaped "&" or "=" stays inside its
// value. When a name repeats, the first value wins because emplace does not overwrite; a name
// without "=" gets an empty value.
std::map<std::string, std::string> queryOf(std::string_view target) {
    std::map<std::string, std::string> fields;
    auto q = target.find('?');
    if (q == std::string_view::npos) return fields;
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        auto eq = pair.find('=');
        std::string name = urlDecoded(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? "" : urlDecoded(pair.substr(eq + 1));
        fields.emplace(std::move(name), std::move(value));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return fields;
}

// libcurl treats any return value other than the number of bytes offered as a write error and
// aborts the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

/// One HTTP call; the status (0 when no answer came) and the body.
struct Answer {
    long status = 0;
    std::string body;
    std::string error;
};

// Sends a POST when formBody is given and a GET otherwise; an empty bearer adds no authorization
// header. An HTTP error such as 400 still counts as a completed transfer, so callers must check
// status, while error is filled only when the transfer itself fails.
Answer httpCall(const std::string& url, const std::string* formBody, const std::string& bearer, long timeoutSeconds) {
    Answer answer;
    CURL* curl = curl_easy_init();
    if (!curl) return {0, "", "libcurl cannot make a transfer handle"};
    curl_slist* headers = nullptr;
    std::string authorization = "Authorization: Bearer " + bearer;
    if (!bearer.empty()) headers = curl_slist_append(headers, authorization.c_str());
    if (formBody) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Calls run on worker threads, so libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Connecting gets at most ten seconds of the total: with the default of 15 the limit is 10,
    // with 5 it is 5.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(timeoutSeconds, 10L));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (formBody) {
        // libcurl keeps this pointer without copying the text, so formBody must stay alive until
        // the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, formBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(formBody->size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    else answer.error = curl_easy_strerror(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

void sendPage(int client, int status, const std::string& title, const std::string& words) {
    std::string body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title></head><body style=\"font-family:sans-serif;text-align:center;padding-top:15vh\"><h1>" +
                       title + "</h1><p>" + words + "</p></body></html>";
    std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                       "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    std::string all = head + body;
    // One send may take only part of the page, so the loop goes on from the first unsent byte.
    // MSG_NOSIGNAL turns a browser that has hung up into an error return instead of a SIGPIPE that
    // would end the process.
    for (std::size_t sent = 0; sent < all.size();) {
        ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
}

/// The request line's target of one HTTP request on `client`, read within two seconds.
std::string readTarget(int client) {
    std::string request;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The size is checked before each read of up to 1024 bytes, so the text can reach 9215 bytes
    // but no more. The deadline covers the whole request, so a slow sender cannot renew it with
    // each byte.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[1024];
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /callback?code=x HTTP/1.1" yields "/callback?code=x". Another method, or a line cut off
    // before the second space, yields an empty target, which the listener answers with the 404
    // page.
    if (!request.starts_with("GET ")) return {};
    auto end = request.find(' ', 4);
    return end == std::string::npos ? std::string() : request.substr(4, end - 4);
}

}  // namespace

struct SocialSignIn::Impl {
    SocialSignInConfig config;
    engine::MainThreadQueue& queue;
    std::mutex mutex;
    std::atomic<bool> stopping{false};
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint16_t> port{0};
    std::thread listener;
    std::vector<std::thread> calls;
    bool waiting = false;

    Impl(SocialSignInConfig c, engine::MainThreadQueue& q) : config(std::move(c)), queue(q) {
        while (!config.baseUrl.empty() && config.baseUrl.back() == '/') config.baseUrl.pop_back();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }
    // The threads use a plain pointer to this object, so they must be joined before its members go
    // away and before libcurl is shut down. The wait can last as long as an HTTP call still in
    // progress.
    ~Impl() {
        stopping = true;
        if (listener.joinable()) listener.join();
        for (auto& t : calls)
            if (t.joinable()) t.join();
        curl_global_cleanup();
    }
};

SocialSignIn::SocialSignIn(SocialSignInConfig config, engine::MainThreadQueue& queue)
    : impl_(std::make_shared<Impl>(std::move(config), queue)) {}

SocialSignIn::~SocialSignIn() {
    impl_->stopping = true;
    // The threads hold no reference to the object; the last one to end frees it.
}

bool SocialSignIn::waiting() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->waiting;
}

std::uint16_t SocialSignIn::redirectPort() const { return impl_->port; }

// Only sets a flag; the listener notices it between its short polls and then reports through Done.
// Once the code exchange has begun the flag is no longer looked at, and the next signIn clears it.
void SocialSignIn::cancel() { impl_->cancelled = true; }

// Returning true means that done will be called later, even if the listener could not be set up;
// it is dropped only when the object is being destroyed first. The callback must not be empty, as
// it is called unchecked.
bool SocialSignIn::signIn(Done done) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->waiting) return false;
        impl_->waiting = true;
    }
    // The previous thread has already cleared the waiting flag, so it is about to end, but
    // assigning over a joinable std::thread would terminate the program.
    if (impl_->listener.joinable()) impl_->listener.join();
    impl_->cancelled = false;
    // Every outcome ends here. The waiting flag is cleared before the answer is posted, so done
    // can start another sign-in straight away.
    auto finish = [impl = impl_.get(), done](std::optional<SocialSession> session, std::string why) {
        {
            std::lock_guard lock(impl->mutex);
            impl->waiting = false;
            impl->port = 0;
        }
        if (impl->stopping) return;
        impl->queue.post([done, session = std::move(session), why = std::move(why)] { done(session, why); });
    };

    int listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // ephemeral
    socklen_t length = sizeof address;
    // Binding to port 0 lets the system choose a free port; getsockname then reads back the one
    // chosen, which the redirect address needs.
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 4) != 0 || ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listenFd >= 0) ::close(listenFd);
        finish(std::nullopt, "no loopback port for the redirect");
        return true;
    }
    impl_->port = ntohs(address.sin_port);
    // The same text goes into the page address and the token request, since OAuth requires the two
    // to match.
    const std::string redirectUri = "http://127.0.0.1:" + std::to_string(impl_->port) + kCallbackPath;
    const std::string verifier = randomText(48);  // 64 characters
    // The redirect must bring this value back, which ties it to this attempt; a redirect left over
    // from an earlier sign-in carries a different one.
    const std::string state = randomText(16);
    const SocialSignInConfig& c = impl_->config;
    const std::string page = c.baseUrl + std::string(oauth::kAuthorize) + "?response_type=code&client_id=" +
                             urlEncoded(c.clientId) + "&redirect_uri=" + urlEncoded(redirectUri) +
                             "&code_challenge=" + challengeOf(verifier) + "&code_challenge_method=S256&state=" +
                             urlEncoded(state) + "&scope=" + urlEncoded(c.scope);

    impl_->listener = std::thread([impl = impl_.get(), listenFd, redirectUri, verifier, state, finish] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(impl->config.pageTimeoutSeconds);
        std::optional<std::string> code;
        std::string why = "the sign-in page was closed";
        // Polling in slices of 100 ms lets the thread see a stop, a cancel or the deadline soon
        // without a wake-up channel. Running out of time leaves the initial reason, so it is
        // reported as a closed page.
        while (!impl->stopping && !impl->cancelled && std::chrono::steady_clock::now() < deadline) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string target = readTarget(client);
            auto fields = queryOf(target);
            // A missing state reads as an empty string and cannot match the 22-character one.
            // Other requests, such as a browser asking for an icon, get the 404 page and the wait
            // goes on.
            bool ours = target.starts_with(kCallbackPath) && fields["state"] == state;
            if (!ours) {
                sendPage(client, 404, "Not here", "This address only takes the sign-in's answer.");
            } else if (impl->cancelled) {
                sendPage(client, 200, "Sign-in cancelled", "The game stopped waiting. You can close this page.");
            } else if (fields.count("code")) {
                sendPage(client, 200, "Signed in", "You can close this page and go back to the game.");
                code = fields["code"];
            } else {
                sendPage(client, 200, "Sign-in cancelled", "You can close this page and go back to the game.");
                why = "the sign-in was cancelled";
            }
            ::close(client);
            if (ours) break;
        }
        ::close(listenFd);
        if (impl->cancelled) why = "the sign-in was cancelled";
        if (!code || impl->stopping || impl->cancelled) return finish(std::nullopt, why);
        std::string form = "grant_type=authorization_code&code=" + urlEncoded(*code) +
                           "&redirect_uri=" + urlEncoded(redirectUri) + "&client_id=" + urlEncoded(impl->config.clientId) +
                           "&code_verifier=" + urlEncoded(verifier);
        Answer answer = httpCall(impl->config.baseUrl + std::string(oauth::kToken), &form, "", impl->config.timeoutSeconds);
        // With exceptions turned off, a body that is not JSON gives a discarded value, which fails
        // the is_object test below and is reported as a refusal.
        auto body = nlohmann::json::parse(answer.body, nullptr, false);
        if (answer.status != 200 || !body.is_object() || !body.contains("access_token") || !body.contains("user_id"))
            return finish(std::nullopt, "the code was refused: " + (answer.error.empty() ? answer.body : answer.error));
        SocialSession session{body["access_token"].get<std::string>(), body["user_id"].get<std::string>(), 0};
        // The network sends a lifetime in seconds, which is turned into a point in time: 3600
        // received at 1000 gives 4600. Without it expiresAt stays 0.
        if (body.contains("expires_in") && body["expires_in"].is_number_integer())
            session.expiresAt = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch()).count() +
                                body["expires_in"].get<std::int64_t>();
        finish(session, "");
    });
    // The listener is already running when the page opens, so a fast redirect finds it. If the
    // page cannot open, the cancel flag makes the listener finish and deliver the answer, which is
    // why the result is still true.
    if (!c.openPage || !c.openPage(page)) {
        impl_->cancelled = true;
        log::warn("social: the sign-in page could not be opened");
    }
    return true;
}

void SocialSignIn::graphMe(const SocialSession& session, const std::string& fields, Text onAnswer, Text onError) {
    Impl* impl = impl_.get();
    std::string url = impl->config.baseUrl + std::string(protocol::social::route::kGraph) + "/me?fields=" + urlEncoded(fields);
    std::lock_guard lock(impl->mutex);
    // Each call gets its own thread, kept in calls so that Impl can join it. The token is copied,
    // so the session may go away meanwhile.
    impl->calls.emplace_back([impl, url, token = session.accessToken, onAnswer, onError] {
        Answer answer = httpCall(url, nullptr, token, impl->config.timeoutSeconds);
        if (impl->stopping) return;
        impl->queue.post([answer, onAnswer, onError] {
            if (answer.status == 200) {
                if (onAnswer) onAnswer(answer.body);
            } else if (onError) {
                // Status 0 means no HTTP answer came, so the transfer error is shown; otherwise
                // the status and body are.
                onError(answer.status == 0 ? "the social network cannot be reached: " + answer.error
                                           : "the social network answered " + std::to_string(answer.status) + ": " + answer.body);
            }
        });
    });
}

}  // namespace pool::platform::social
