#pragma once
// Request bodies sent with a Content-Encoding: gzip and deflate are unpacked within the body
// limit (a small body that unpacks to gigabytes stops at the limit); other encodings are refused.

#include <cstddef>
#include <string>
#include <string_view>

namespace pool::services::http {

enum class BodyDecoding {
    Ok,
    TooLarge,     // unpacks past the limit: 413
    Corrupt,      // not valid data of its encoding: 400
    Unsupported,  // an encoding we do not unpack: 415
};

/// True when `contentEncoding` (the header's value) is one decodeBody() unpacks, or none.
bool supportedContentEncoding(std::string_view contentEncoding);

/// Replaces `body` by its unpacked bytes (at most `limit`); leaves it alone for no encoding.
BodyDecoding decodeBody(std::string_view contentEncoding, std::string& body, std::size_t limit);

}  // namespace pool::services::http
