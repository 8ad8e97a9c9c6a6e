/*
 * Runs requests one after another on a single worker thread, so enqueue() returns without waiting
 * for the network. A job waits in a mutex-guarded queue until run() takes it; the job then calls
 * request() or requestWithHeaders(), which block on the one shared curl handle. The stopping flag
 * serves both sides: it ends the queue loop and, through curl's progress callback, cuts a running
 * transfer short.
 */
#include "platform/http/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

namespace pool::platform::http {

namespace {

constexpr std::size_t kAnswerMax = 8 * 1024 * 1024;

// Any return value other than the size offered makes curl fail the transfer. An answer of exactly
// 8388608 bytes still passes; one byte more ends as a transport error with an empty body.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* body = static_cast<std::string*>(userdata);
    if (body->size() + size * count > kAnswerMax) return 0;  // aborts the transfer
    body->append(data, size * count);
    return size * count;
}

// Despite the name, a non-zero result stops the transfer: 1 once the destructor has set the flag,
// 0 until then.
int keepGoing(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(userdata)->load() ? 1 : 0;
}

}  // namespace

HttpWorker::HttpWorker(std::string baseUrl, long timeoutSeconds)
    : baseUrl_(std::move(baseUrl)), timeoutSeconds_(timeoutSeconds) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    curl_ = curl_easy_init();
    if (!curl_) throw std::runtime_error("libcurl cannot make a transfer handle");
    worker_ = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // Must come before the cleanup below, because a job may still be using the handle.
    worker_.join();
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_global_cleanup();
}

void HttpWorker::enqueue(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock, so a job may enqueue further jobs. An exception leaving it would
        // end the program, as nothing here catches it.
        job();
    }
}

HttpWorkerAnswer HttpWorker::request(const std::string& method, const std::string& path, const std::string& body,
                                      const std::string& accessToken) {
    std::vector<std::string> headerLines;
    if (!accessToken.empty()) headerLines.push_back("Authorization: Bearer " + accessToken);
    return requestWithHeaders(method, path, body, headerLines);
}

HttpWorkerAnswer HttpWorker::requestWithHeaders(const std::string& method, const std::string& path,
                                                const std::string& body, const std::vector<std::string>& headerLines) {
    auto* curl = static_cast<CURL*>(curl_);
    std::string url = baseUrl_ + path;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    for (const std::string& line : headerLines) headers = curl_slist_append(headers, line.c_str());
    bool post = method == "POST";
    if (post) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip for larger bodies
    }
    HttpWorkerAnswer answer;
    curl_easy_reset(curl);  // keeps the open connection, forgets the last request's options
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // With a timeout of 30, connecting may take 10 of those seconds; with 5, both limits are 5.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(timeoutSeconds_, 10L));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds_);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    // curl calls keepGoing only when this option is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    if (post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps just the pointer, so the body must outlive the transfer; the explicit size
        // lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // A 404 or 500 does not land here: it counts as CURLE_OK and returns with its status and body.
    if (code != CURLE_OK) {
        answer.body.clear();
        answer.transportError = curl_easy_strerror(code);
        return answer;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_off_t retryAfter = 0;
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK)
        answer.retryAfterSeconds = static_cast<long>(retryAfter);
    return answer;
}

}  // namespace pool::platform::http
