#include "Download.h"

namespace pool::engine {

WaitUntil Download::wait() const {
    // The routine may not keep the handle itself: the wait holds the download.
    auto self = shared_from_this();
    return WaitUntil([self] { return self->done(); });
}

void Download::finishWithBody(int status, std::string body, Image image) {
    httpStatus_ = status;
    body_ = std::move(body);
    image_ = std::move(image);
    done_ = true;
}

void Download::finishWithError(int status, WebError error) {
    httpStatus_ = status;
    error_ = std::move(error);
    failed_ = true;
    done_ = true;
}

}  // namespace pool::engine
