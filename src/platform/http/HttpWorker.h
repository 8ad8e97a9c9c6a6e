#pragma once
// A service client's I/O: one worker thread running queued requests in order, each a GET or a
// POST of JSON made with libcurl on one reused handle, with the access token as a bearer header.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pool::platform::http {

/// What one request brought back.
struct HttpWorkerAnswer {
    long status = 0;  // 0 when no answer arrived
    std::string body;
    std::string transportError;  // set when status is 0
    long retryAfterSeconds = 0;  // the answer's Retry-After, 0 for none
};

class HttpWorker {
public:
    using Job = std::function<void()>;

    HttpWorker(std::string baseUrl, long timeoutSeconds);
    /// Stops the worker: the request in progress is cut short and those not started are dropped.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    /// Safe from any thread; jobs run on the worker in the order given.
    void enqueue(Job job);

    /// GET (no body) or POST (JSON body) of a path under the base address, with the access
    /// token as a bearer header when it is not empty. Worker only.
    HttpWorkerAnswer request(const std::string& method, const std::string& path, const std::string& body,
                         const std::string& accessToken);
    /// The same with header lines of the caller's ("Name: value") instead of the bearer.
    HttpWorkerAnswer requestWithHeaders(const std::string& method, const std::string& path, const std::string& body,
                                        const std::vector<std::string>& headerLines);

private:
    void run();

    std::string baseUrl_;
    long timeoutSeconds_;
    void* curl_ = nullptr;  // CURL*, used by the worker only
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::thread worker_;
};

}  // namespace pool::platform::http
