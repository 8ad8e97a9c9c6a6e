/*
 * Unpacks a request body in place according to its Content-Encoding. Both public functions trim
 * the header and ask the same two predicates, so a caller can refuse an encoding from the header
 * alone and get the same verdict when it decodes. A list such as "gzip, br" matches neither
 * predicate and counts as unsupported.
 */
#include "services/http/BodyDecoder.h"

#include "services/http/HttpMessage.h"

#include <zlib.h>

namespace pool::services::http {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isIdentity(std::string_view encoding) { return encoding.empty() || sameHeaderName(encoding, "identity"); }

bool isDeflateFamily(std::string_view encoding) {
    return sameHeaderName(encoding, "gzip") || sameHeaderName(encoding, "x-gzip") || sameHeaderName(encoding, "deflate");
}

// Inflates gzip or zlib data (told apart by their headers), stopping one byte past `limit`.
BodyDecoding inflateBounded(std::string& body, std::size_t limit) {
    z_stream stream{};
    // 15 is zlib's largest window; adding 32 makes it detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return BodyDecoding::Corrupt;
    // The spare byte tells a full body from an oversized one: with a limit of 100, output of 100
    // bytes passes and a 101st means too large.
    std::string out(limit + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = Z_OK;
    while (result == Z_OK && stream.avail_out > 0 && stream.avail_in > 0) result = inflate(&stream, Z_NO_FLUSH);
    std::size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    if (produced > limit) return BodyDecoding::TooLarge;
    // Input that ran out before the end of the stream, an empty body included, lands here. The
    // caller's body is replaced only after this check, so a failure leaves it as it came.
    if (result != Z_STREAM_END) return BodyDecoding::Corrupt;
    out.resize(produced);
    body = std::move(out);
    return BodyDecoding::Ok;
}

}  // namespace

bool supportedContentEncoding(std::string_view contentEncoding) {
    auto encoding = trimmed(contentEncoding);
    return isIdentity(encoding) || isDeflateFamily(encoding);
}

BodyDecoding decodeBody(std::string_view contentEncoding, std::string& body, std::size_t limit) {
    auto encoding = trimmed(contentEncoding);
    if (isIdentity(encoding)) return BodyDecoding::Ok;
    if (!isDeflateFamily(encoding)) return BodyDecoding::Unsupported;
    return inflateBounded(body, limit);
}

}  // namespace pool::services::http
