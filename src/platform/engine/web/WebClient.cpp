/*
 * Runs downloads on one worker thread and hands their results back to the main thread. start files
 * the callbacks in the Registry under a new id and submits a Transfer with the same id; the Worker
 * drives it through curl, turns the end into an Outcome and posts that to the main-thread queue,
 * where Registry::complete fills the Download and calls back. Only the id, the Outcome and the
 * cancel flag cross between the threads, so callbacks stay on the main thread. Opening an address
 * in the browser is separate: it spawns a process and collects its exit later.
 */
#include "WebClient.h"

#include "PictureCodec.h"
#include "platform/engine/core/Log.h"

#include <SDL_image.h>
#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

// POSIX leaves it to the program to declare this; the spawned opener inherits the environment
// through it.
extern char** environ;

namespace pool::engine {

// Sections: helpers; the registry of pending downloads (main thread); the worker (its own
// thread); the client.

namespace {

constexpr long kMaximumRedirects = 5;
constexpr long kMaximumConnectMilliseconds = 10000;
constexpr const char* kLoopback = "localhost,127.0.0.1,::1";

// What a transfer came to, carried from the worker to the main thread.
struct Outcome {
    // When neither ok nor cancelled is set, the transfer failed and error says why.
    bool ok = false;
    bool cancelled = false;
    int status = 0;
    std::string body;
    Image image;
    WebError error;
};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char above 0x7F can be,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool isWebAddress(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// Query strings may carry tokens: log lines keep the address only up to them, and show no
// control characters that could fake a line of their own.
std::string forLog(std::string_view url) {
    // Without a match find_first_of gives npos and the whole address stays; otherwise "/a/b?c=1"
    // is shown as "/a/b".
    std::string shown(url.substr(0, url.find_first_of("?#")));
    for (char& c : shown)
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    return shown;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The downloads waiting for their answer, with their callbacks. Main thread only: the callbacks
// and whatever they hold are made, called and destroyed there.

class WebClient::Registry {
public:
    // The handle here keeps the Download alive until its answer comes, even when the caller has
    // dropped its own.
    struct Pending {
        DownloadHandle download;
        std::function<void(const Download&)> onSuccess;
        ErrorCallback onError;
    };

    void add(std::uint64_t id, Pending pending) { pending_.emplace(id, std::move(pending)); }
    std::size_t size() const { return pending_.size(); }

    void complete(std::uint64_t id, Outcome outcome) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        // The entry leaves the map before any callback runs, so a callback may start another
        // download, and pending() no longer counts this one.
        Pending pending = std::move(it->second);
        pending_.erase(it);
        Download& download = *pending.download;
        // The flag is read again because cancel() may come after the transfer ended but before
        // this call; the result is then thrown away and neither callback runs.
        if (outcome.cancelled || download.cancelled()) {
            download.finishWithError(outcome.status, {outcome.status, "cancelled"});
        } else if (outcome.ok) {
            // The Download is filled in before the callback, which reads its result from there.
            download.finishWithBody(outcome.status, std::move(outcome.body), std::move(outcome.image));
            if (pending.onSuccess) pending.onSuccess(download);
        } else {
            log::debug("web: GET {} failed: {}", forLog(download.url()), outcome.error.message);
            download.finishWithError(outcome.status, std::move(outcome.error));
            if (pending.onError) pending.onError(download.error());
        }
    }

private:
    std::map<std::uint64_t, Pending> pending_;
};

// ---------------------------------------------------------------------------------------------
// The worker: one thread driving every transfer through a curl multi handle.

namespace {

// curl holds raw pointers to this object and its errorText while the transfer runs, so it must
// stay at one address; it is passed around in a unique_ptr for that reason.
struct Transfer {
    std::uint64_t id = 0;
    std::string url;
    bool picture = false;
    DownloadOptions options;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

size_t receive(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit: with maxBytes 10 and 8
    // bytes held, a block of 2 fits and one of 3 stops the transfer.
    if (transfer->body.size() + bytes > transfer->options.maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

Outcome failure(int status, std::string message) {
    Outcome outcome;
    outcome.status = status;
    outcome.error = {status, std::move(message)};
    return outcome;
}

Outcome outcomeOf(Transfer& transfer, CURL* easy, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    int http = static_cast<int>(status);
    // Asked first because a stop by receive reaches us as a plain write error, which would hide
    // the real cause.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return failure(http,
                       "the answer is larger than " + std::to_string(transfer.options.maxBytes) + " bytes");
    // curl does not fill the error buffer for every failure; an empty one falls back to the
    // general text for the code.
    if (code != CURLE_OK)
        return failure(http, transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code));
    // To curl an answer of 404 is a completed transfer; without this line its error page would be
    // delivered as the content.
    if (http >= 400) return failure(http, "HTTP " + std::to_string(http));
    Outcome outcome;
    outcome.ok = true;
    outcome.status = http;
    // Pictures are decoded here on the worker thread, which spares the main thread the work. Only
    // the Image is passed on, so the text of a picture download stays empty.
    if (transfer.picture) {
        std::string why;
        auto bytes = reinterpret_cast<const std::uint8_t*>(transfer.body.data());
        std::optional<Image> image = decodePng({bytes, transfer.body.size()}, &why);
        if (!image) return failure(http, why);
        outcome.image = std::move(*image);
    } else {
        outcome.body = std::move(transfer.body);
    }
    return outcome;
}

void configure(CURL* easy, Transfer& transfer) {
    // curl reads a timeout of 0 as no limit, so zero and negative values become 1 ms.
    long timeout =
        static_cast<long>(std::max<std::chrono::milliseconds::rep>(transfer.options.timeout.count(), 1));
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    // Keeps libcurl from using signals for its timeouts, which is not allowed for in a program
    // with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server cannot send the transfer on to a
    // local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
    // Connecting gets at most 10 seconds and never more than the whole transfer: a timeout of
    // 30000 gives 10000, one of 3000 gives 3000.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, kMaximumConnectMilliseconds));
    // Addresses on this machine are reached directly even when the environment names a proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kLoopback);
    // This stops a transfer whose announced size is too large; receive catches those that announce
    // none or grow when unpacked.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "pool");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
}

}  // namespace

class WebClient::Worker {
public:
    Worker(MainThreadQueue& mainThread, std::weak_ptr<Registry> registry)
        : mainThread_(mainThread), registry_(std::move(registry)), multi_(curl_multi_init()) {
        // Started in the constructor body, when every member that run() uses is already set up.
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            // Shutting down has a fixed order: set the flag, wake the poll, join, and only then
            // touch active_ and the curl handles, which belong to the thread while it runs.
            // Transfers still active are dropped without an Outcome.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        for (auto& [easy, transfer] : active_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi_);
    }

    /// Any thread.
    void submit(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        // Ends a poll that could otherwise sleep for a second; it is the one multi call that curl
        // allows from another thread.
        curl_multi_wakeup(multi_);
    }

private:
    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void run() {
        while (!stopping()) {
            // New transfers are admitted before cancelled ones are dropped, so a download
            // cancelled while it waited in the queue goes away without being sent.
            admitNew();
            dropCancelled();
            int running = 0;
            curl_multi_perform(multi_, &running);
            collectFinished();
            // Short waits while transfers run, so that a cancel is seen soon.
            curl_multi_poll(multi_, nullptr, 0, active_.empty() ? 1000 : 50, nullptr);
        }
    }

    void admitNew() {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex_);
            // The swap keeps the lock short: the curl setup below runs outside it and does not
            // hold up submit.
            fresh.swap(incoming_);
        }
        for (auto& transfer : fresh) {
            CURL* easy = curl_easy_init();
            if (!easy) {
                // Reported like any other failure, since otherwise the entry would stay in the
                // registry for good and a waiting routine would never resume.
                deliver(*transfer, failure(0, "cannot start a transfer"));
                continue;
            }
            configure(easy, *transfer);
            curl_multi_add_handle(multi_, easy);
            // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl
            // in configure stay valid.
            active_.emplace(easy, std::move(transfer));
        }
    }

    void dropCancelled() {
        for (auto it = active_.begin(); it != active_.end();) {
            if (!it->second->cancelled->load()) {
                ++it;
                continue;
            }
            // An easy handle must leave the multi handle before it is cleaned up.
            curl_multi_remove_handle(multi_, it->first);
            curl_easy_cleanup(it->first);
            Outcome outcome;
            outcome.cancelled = true;
            // Delivered before the erase, which destroys the Transfer; erase then gives the next
            // entry to look at.
            deliver(*it->second, std::move(outcome));
            it = active_.erase(it);
        }
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;  // read before the handle goes: the message goes with it
            CURLcode code = message->data.result;
            auto it = active_.find(easy);
            if (it == active_.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active_.erase(it);
            // Asks the easy handle for the HTTP status, so it has to come before the cleanup.
            Outcome outcome = outcomeOf(*transfer, easy, code);
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            deliver(*transfer, std::move(outcome));
        }
    }

    void deliver(const Transfer& transfer, Outcome outcome) {
        // The lambda holds the registry weakly and locks it only when the queue runs it, so the
        // worker never becomes the last owner and callbacks are not destroyed on its thread. With
        // the client gone the Outcome is simply dropped.
        mainThread_.post([registry = registry_, id = transfer.id, outcome = std::move(outcome)]() mutable {
            if (auto alive = registry.lock()) alive->complete(id, std::move(outcome));
        });
    }

    MainThreadQueue& mainThread_;
    std::weak_ptr<Registry> registry_;
    CURLM* multi_;
    // Guards incoming_ and stopping_, the members that both threads touch.
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    bool stopping_ = false;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // the worker thread's alone
    std::thread thread_;
};

// ---------------------------------------------------------------------------------------------
// The client.

WebClient::WebClient(MainThreadQueue& mainThread)
    : mainThread_(mainThread), registry_(std::make_shared<Registry>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);  // counted by libcurl; here on the main thread
    IMG_Init(IMG_INIT_PNG);                 // before the worker decodes anything
    // Comes last because the thread starts at once and needs both libraries ready.
    worker_ = std::make_unique<Worker>(mainThread_, registry_);
}

WebClient::~WebClient() {
    // The worker is joined first, so that no transfer is inside libcurl when it is cleaned up.
    // Downloads still pending get no callback and never turn done.
    worker_.reset();
    reapOpeners();
    curl_global_cleanup();
}

std::size_t WebClient::pending() const {
    return registry_->size();
}

DownloadHandle WebClient::start(std::string url, Kind kind, std::function<void(const Download&)> onSuccess,
                                ErrorCallback onError, DownloadOptions options) {
    // The address is copied here because it is checked below and then moved into the transfer.
    auto download = std::make_shared<Download>(url);
    std::uint64_t id = nextId_++;
    // Registered before the transfer is submitted, so the entry exists however early the answer
    // comes.
    registry_->add(id, {download, std::move(onSuccess), std::move(onError)});
    if (!isWebAddress(url)) {
        log::warn("web: refusing to download '{}': only http and https addresses", forLog(url));
        // The refusal goes through the queue instead of calling back at once, so the caller holds
        // the handle before onError runs, as with any other failure.
        mainThread_.post([registry = std::weak_ptr(registry_), id] {
            if (auto alive = registry.lock())
                alive->complete(id, failure(0, "only http and https addresses are downloaded"));
        });
        return download;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->url = std::move(url);
    transfer->picture = kind == Kind::Image;
    transfer->options = options;
    // The flag is shared, so the worker sees a cancel() without touching the Download.
    transfer->cancelled = download->cancelFlag();
    worker_->submit(std::move(transfer));
    return download;
}

DownloadHandle WebClient::downloadText(std::string url, TextCallback onSuccess, ErrorCallback onError,
                                       DownloadOptions options) {
    auto success = [onSuccess = std::move(onSuccess)](const Download& d) {
        if (onSuccess) onSuccess(d.text());
    };
    return start(std::move(url), Kind::Text, std::move(success), std::move(onError), options);
}

DownloadHandle WebClient::downloadBytes(std::string url, BytesCallback onSuccess, ErrorCallback onError,
                                        DownloadOptions options) {
    auto success = [onSuccess = std::move(onSuccess)](const Download& d) {
        // The span points into the Download's body and is good only while a handle keeps that
        // Download alive.
        if (onSuccess) onSuccess(d.bytes());
    };
    return start(std::move(url), Kind::Bytes, std::move(success), std::move(onError), options);
}

DownloadHandle WebClient::downloadImage(std::string url, ImageCallback onSuccess, ErrorCallback onError,
                                        DownloadOptions options) {
    auto success = [onSuccess = std::move(onSuccess)](const Download& d) {
        if (onSuccess) onSuccess(d.image());
    };
    return start(std::move(url), Kind::Image, std::move(success), std::move(onError), options);
}

bool WebClient::openUrl(std::string_view url) {
    reapOpeners();
    // The length 3 is given because the list starts with a zero byte, which would end it as a C
    // string. A zero byte in the address would cut it short in argv.
    if (!isWebAddress(url) || url.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos) {
        log::warn("web: refusing to open '{}': only http and https addresses", forLog(url));
        return false;
    }
    std::string address(url);
    std::string program = "xdg-open";
    // The address is passed as one argument with no shell between, so its characters have no
    // special meaning. argv wants writable text, hence the local strings.
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself; errno is not the place to
    // look.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log::error("web: cannot open {}: xdg-open did not start ({})", forLog(url), std::strerror(error));
        return false;
    }
    // Nobody waits for the opener here, so its pid is kept and reapOpeners collects it on a later
    // call.
    openers_.push_back(pid);
    return true;
}

void WebClient::reapOpeners() {
    // WNOHANG makes this return at once: 0 means still running and keeps the pid, while the pid
    // itself (ended) or -1 (no such child) drops it.
    std::erase_if(openers_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace pool::engine
