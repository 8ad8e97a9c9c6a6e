/*
 * Sends one JSON POST with libcurl and turns the outcome into a reply holding either a status and
 * body, or an error text. The answer is gathered straight into the reply's body, up to the
 * caller's limit.
 */
#include "services/http/OutgoingPost.h"

#include <curl/curl.h>

namespace pool::services::http {

namespace {

struct BoundedAnswer {
    std::string* text;
    std::size_t max;
};

// The total is checked before appending, so the text never grows past max. With max 16384 and
// 16000 bytes held, a chunk of 384 still fits, while one of 400 ends the transfer with a curl
// error.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* answer = static_cast<BoundedAnswer*>(userdata);
    if (answer->text->size() + size * count > answer->max) return 0;  // aborts the transfer
    answer->text->append(data, size * count);
    return size * count;
}

struct Transfer {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    ~Transfer() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
};

}  // namespace

OutgoingReply postJson(const OutgoingPost& post) {
    OutgoingReply reply;
    Transfer transfer;
    if (!transfer.curl) {
        reply.error = "cannot start an HTTP transfer";
        return reply;
    }
    transfer.headers = curl_slist_append(transfer.headers, "Content-Type: application/json");
    for (const auto& header : post.headers) transfer.headers = curl_slist_append(transfer.headers, header.c_str());
    BoundedAnswer answer{&reply.body, post.answerMax};
    CURL* c = transfer.curl;
    curl_easy_setopt(c, CURLOPT_URL, post.url.c_str());
    // Keeps curl from using signals for its timeouts, which would not suit calls from several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, post.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, transfer.headers);
    // curl keeps this pointer without copying the bytes, so post.body must stay unchanged until
    // the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post.body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(post.body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    CURLcode code = curl_easy_perform(c);
    // Only a failed transfer lands here, and its partial body is dropped. An HTTP status such as
    // 404 or 500 counts as an answer and is returned with an empty error.
    if (code != CURLE_OK) {
        reply.error = curl_easy_strerror(code);
        reply.body.clear();
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    return reply;
}

}  // namespace pool::services::http
