/*
 * Looks up headers and parameters for requests, edits headers for responses and decodes form text.
 * Header lookups and edits all compare names through sameHeaderName, while query, form and path
 * parameters are exact, case-sensitive map keys. A lookup that finds nothing gives an empty
 * string, so callers cannot tell an absent value from an empty one.
 */
#include "services/http/HttpMessage.h"

#include <algorithm>

namespace pool::services::http {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' without two hex digits after it is kept as it stands, so malformed input never fails:
// "%41" gives "A", "%4" stays "%4".
std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

template <typename Fields>
std::string findHeader(const Fields& fields, std::string_view name) {
    auto found = std::find_if(fields.begin(), fields.end(), [&](const HeaderField& f) { return sameHeaderName(f.name, name); });
    return found == fields.end() ? std::string() : found->value;
}

std::string findIn(const std::map<std::string, std::string>& map, std::string_view name) {
    auto found = map.find(std::string(name));
    return found == map.end() ? std::string() : found->second;
}

}  // namespace

bool sameHeaderName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::map<std::string, std::string> parseFormFields(std::string_view text) {
    std::map<std::string, std::string> fields;
    while (!text.empty()) {
        auto amp = text.find('&');
        // Pairs are cut before decoding, so an encoded separator stays data: "a=x%26y&b" gives a =
        // "x&y" and b = "". At the last pair amp is npos and substr takes the rest.
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        auto eq = pair.find('=');
        std::string name = percentDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        fields.emplace(std::move(name), std::move(value));
    }
    return fields;
}

std::string Request::header(std::string_view name) const { return findHeader(headers, name); }

std::string Request::param(std::string_view name) const {
    // A query parameter wins even when its value is empty; the body is then not looked at.
    if (auto found = query.find(std::string(name)); found != query.end()) return found->second;
    // A prefix test, so that a "; charset=..." suffix is accepted. The body is parsed again on
    // each call that gets here.
    if (header("Content-Type").starts_with("application/x-www-form-urlencoded"))
        return findIn(parseFormFields(body), name);
    return {};
}

std::string Request::pathParam(std::string_view name) const { return findIn(pathParams, name); }

void Response::setHeader(std::string_view name, std::string value) {
    auto found = std::find_if(headers.begin(), headers.end(), [&](const HeaderField& f) { return sameHeaderName(f.name, name); });
    // The replaced field keeps its place and the spelling of its name.
    if (found != headers.end()) found->value = std::move(value);
    else headers.push_back({std::string(name), std::move(value)});
}

std::string Response::header(std::string_view name) const { return findHeader(headers, name); }

void Response::setContent(std::string content, std::string_view contentType) {
    body = std::move(content);
    setHeader("Content-Type", std::string(contentType));
}

}  // namespace pool::services::http
