#pragma once
// The back-end client's I/O: one worker thread that runs queued jobs in order, and the HTTP POST
// they make with libcurl on one reused handle (the connection stays open between calls).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pool::platform::backend {

/// What one POST brought back.
struct HttpAnswer {
    long status = 0;              // 0 when no answer arrived
    std::string body;
    std::string transportError;   // set when status is 0
    long retryAfterSeconds = 0;
};

class BackendTransport {
public:
    using Job = std::function<void()>;

    BackendTransport(std::string baseUrl, long timeoutSeconds);
    /// Stops the worker: the transfer in progress is cut short and jobs not started are dropped.
    ~BackendTransport();
    BackendTransport(const BackendTransport&) = delete;
    BackendTransport& operator=(const BackendTransport&) = delete;

    /// Safe from any thread; jobs run on the worker in the order given.
    void enqueue(Job job);

    /// POSTs a JSON body, with the session ticket header when `ticket` is not empty. Worker only.
    HttpAnswer post(std::string_view path, const std::string& body, const std::string& ticket);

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

}  // namespace pool::platform::backend
