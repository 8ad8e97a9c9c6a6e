#pragma once
// The back-end client's I/O: the shared HTTP worker (one thread, queued jobs in order, one reused
// libcurl handle) making the back-end's POSTs with the session ticket header.

#include "platform/http/HttpWorker.h"

#include <string>
#include <string_view>

namespace pool::platform::backend {

/// What one POST brought back.
using HttpAnswer = http::HttpWorkerAnswer;

class BackendTransport {
public:
    using Job = http::HttpWorker::Job;

    BackendTransport(std::string baseUrl, long timeoutSeconds) : worker_(std::move(baseUrl), timeoutSeconds) {}

    /// Safe from any thread; jobs run on the worker in the order given.
    void enqueue(Job job) { worker_.enqueue(std::move(job)); }
    /// POSTs a JSON body, with the session ticket header when `ticket` is not empty. Worker only.
    HttpAnswer post(std::string_view path, const std::string& body, const std::string& ticket);

private:
    http::HttpWorker worker_;  // stops (cutting a transfer short) when the transport goes
};

}  // namespace pool::platform::backend
