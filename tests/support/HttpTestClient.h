#pragma once
// A plain blocking HTTP client for tests (libcurl), one keep-alive connection per object: the
// calls a test makes to the services' routes by hand, outside the game's own clients.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pool::testing {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// An answer: status, body and header fields (names in lower case).
struct HttpAnswer {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;

    /// The value of header `name` (any case), or empty.
    std::string header(const std::string& name) const;
};

class HttpTestClient {
public:
    /// `origin` is http://HOST:PORT.
    explicit HttpTestClient(std::string origin);
    ~HttpTestClient();
    HttpTestClient(const HttpTestClient&) = delete;
    HttpTestClient& operator=(const HttpTestClient&) = delete;

    /// Empty when no answer came (refused, reset, timed out).
    std::optional<HttpAnswer> get(const std::string& path, const HttpHeaders& headers = {});
    std::optional<HttpAnswer> post(const std::string& path, const std::string& body, const std::string& contentType,
                                   HttpHeaders headers = {});
    /// POSTs the fields as an application/x-www-form-urlencoded form.
    std::optional<HttpAnswer> postForm(const std::string& path, const std::map<std::string, std::string>& fields);

private:
    std::optional<HttpAnswer> perform(const std::string& path, const HttpHeaders& headers, const std::string* body);
    std::string origin_;
    void* curl_;
};

}  // namespace pool::testing
