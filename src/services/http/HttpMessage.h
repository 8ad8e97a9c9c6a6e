#pragma once
// The request a route handler reads and the answer it writes: our own types, so that routes do
// not depend on the HTTP engine underneath.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool::services::http {

/// One header field; names compare without regard to case.
struct HeaderField {
    std::string name;
    std::string value;
};

/// A request as a handler sees it: its body already read whole and within the host's limits.
struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query string, not decoded
    std::vector<HeaderField> headers;
    std::string body;
    std::string remoteAddress;  // the peer's IP address
    std::map<std::string, std::string> query;  // decoded query parameters (the first of repeats)
    std::map<std::string, std::string> pathParams;  // "{name}" segments of the route's pattern

    /// The first value of header `name`, or empty.
    std::string header(std::string_view name) const;
    /// A query parameter, else a field of an application/x-www-form-urlencoded body, else empty.
    std::string param(std::string_view name) const;
    /// A "{name}" segment of the matched route, or empty.
    std::string pathParam(std::string_view name) const;
};

/// The answer a handler fills in; the host adds Content-Length and the connection headers.
struct Response {
    int status = 200;
    std::vector<HeaderField> headers;
    std::string body;

    /// Sets (replaces) header `name`.
    void setHeader(std::string_view name, std::string value);
    /// The value of header `name`, or empty.
    std::string header(std::string_view name) const;
    /// Sets the body and its Content-Type.
    void setContent(std::string content, std::string_view contentType);
};

/// True when two header names are the same name.
bool sameHeaderName(std::string_view a, std::string_view b);

/// Decodes an application/x-www-form-urlencoded text (also a query string) into its fields; the
/// first of repeated names wins.
std::map<std::string, std::string> parseFormFields(std::string_view text);

}  // namespace pool::services::http
