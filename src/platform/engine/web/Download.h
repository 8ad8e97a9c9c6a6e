#pragma once
// One download, as the game sees it: filled in on the main thread when the transfer ends, so a
// routine can wait for it:
//
//     DownloadHandle picture = web.downloadImage(url);
//     co_await picture->wait();
//     if (picture->succeeded()) show(picture->image());

#include "platform/engine/core/Image.h"
#include "platform/engine/core/Routine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace pool::engine {

/// Why a download failed: the HTTP status when the server answered with an error, otherwise 0,
/// and a message (curl's, or ours).
struct WebError {
    int httpStatus = 0;
    std::string message;
};

class Download : public std::enable_shared_from_this<Download> {
public:
    explicit Download(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    /// The transfer ended (well or not) and its callbacks have run.
    bool done() const { return done_; }
    bool succeeded() const { return done_ && !failed_; }
    const WebError& error() const { return error_; }
    /// The status of the last answer (0 when none came).
    int httpStatus() const { return httpStatus_; }
    /// The body, as text or as bytes.
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    /// The decoded picture of a picture download.
    const Image& image() const { return image_; }

    /// Resumes the awaiting routine once the download is done (keeps the download alive meanwhile).
    WaitUntil wait() const;

    /// Drops the transfer: no callback runs; done() turns true with an error.
    void cancel() { cancelled_->store(true); }
    bool cancelled() const { return cancelled_->load(); }
    /// The flag the worker thread reads.
    std::shared_ptr<std::atomic<bool>> cancelFlag() const { return cancelled_; }

    // Main-thread side, for the web client.
    void finishWithBody(int status, std::string body, Image image);
    void finishWithError(int status, WebError error);

private:
    std::string url_;
    std::string body_;
    Image image_;
    WebError error_;
    int httpStatus_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

using DownloadHandle = std::shared_ptr<Download>;

}  // namespace pool::engine
