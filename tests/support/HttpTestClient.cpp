/*
 * Sends requests through one libcurl handle and collects each answer through two callbacks, one
 * for the body and one for header lines. The public calls all end in perform, which clears the
 * handle's options, sets them again and runs the transfer. An error status such as 404 still
 * counts as an answer; a failed transfer gives none. Calls share the handle, so one client must
 * not be used by two threads at once.
 */
#include "support/HttpTestClient.h"

#include <curl/curl.h>

#include <algorithm>

namespace pool::testing {

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// May run several times per answer, so it appends. Returning any count but the one received makes
// libcurl abort the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Gets one header line per call, without a terminating null. "Content-Type: image/png" is stored
// as "content-type" with "image/png"; lines without a colon, such as the status line, are skipped,
// and a repeated name keeps its last value.
std::size_t appendHeader(char* data, std::size_t size, std::size_t count, void* out) {
    std::string line(data, size * count);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        // For a blank value the search gives npos, and npos + 1 wraps to 0, so everything is
        // erased.
        value.erase(value.find_last_not_of(" \t\r\n") + 1);
        static_cast<HttpAnswer*>(out)->headers[lowerCase(line.substr(0, colon))] = value;
    }
    return size * count;
}

// Escapes names and values, so a separator inside a value cannot split a field: a = "x y" and b =
// "1&2" become a=x%20y&b=1%262.
std::string formEncode(CURL* curl, const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        char* n = curl_easy_escape(curl, name.c_str(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(curl, value.c_str(), static_cast<int>(value.size()));
        body += (body.empty() ? "" : "&") + std::string(n) + "=" + v;
        curl_free(n);
        curl_free(v);
    }
    return body;
}

}  // namespace

std::string HttpAnswer::header(const std::string& name) const {
    auto found = headers.find(lowerCase(name));
    return found == headers.end() ? std::string() : found->second;
}

HttpTestClient::HttpTestClient(std::string origin) : origin_(std::move(origin)), curl_(curl_easy_init()) {}

HttpTestClient::~HttpTestClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

std::optional<HttpAnswer> HttpTestClient::get(const std::string& path, const HttpHeaders& headers) {
    return perform(path, headers, nullptr);
}

std::optional<HttpAnswer> HttpTestClient::post(const std::string& path, const std::string& body,
                                               const std::string& contentType, HttpHeaders headers) {
    headers.emplace_back("Content-Type", contentType);
    return perform(path, headers, &body);
}

std::optional<HttpAnswer> HttpTestClient::postForm(const std::string& path,
                                                   const std::map<std::string, std::string>& fields) {
    return post(path, formEncode(static_cast<CURL*>(curl_), fields), "application/x-www-form-urlencoded");
}

std::optional<HttpAnswer> HttpTestClient::perform(const std::string& path, const HttpHeaders& headers,
                                                  const std::string* body) {
    auto* curl = static_cast<CURL*>(curl_);
    // Drops the previous call's options, including pointers to its finished body and answer, but
    // keeps the open connection for reuse.
    curl_easy_reset(curl);
    std::string url = origin_ + path;
    HttpAnswer answer;
    // A name with no value removes that header, so libcurl does not wait for a 100 Continue before
    // sending a larger body.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (const auto& [name, value] : headers) list = curl_slist_append(list, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Ignores proxies set in the environment, so requests go straight to the origin.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must outlive the transfer. The
        // explicit size lets it contain null bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Freed only after the transfer, which reads the list, and before the failure return so that
    // neither path leaks it.
    curl_slist_free_all(list);
    if (result != CURLE_OK) return std::nullopt;
    answer.status = static_cast<int>(status);
    return answer;
}

}  // namespace pool::testing
