#pragma once
// JSON request bodies and answers for the HTTP services: a reader of typed fields that refuses
// malformed bodies, missing fields and wrong types with a 400 naming the field, and the route
// wrapper that turns a handler's HttpError into the error answer.

#include "services/http/HttpError.h"
#include "services/http/Router.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool::services::http {

/// The fields of a JSON object body. Every getter throws HttpError 400 on a missing or mistyped field.
class JsonRequest {
public:
    /// Parses `body`: 400 when it is not JSON, nests too deep, or is not an object.
    explicit JsonRequest(const std::string& body);

    std::string text(std::string_view name) const;
    std::optional<std::string> optionalText(std::string_view name) const;
    bool flag(std::string_view name) const;
    bool optionalFlag(std::string_view name, bool fallback) const;
    /// An object whose every value is a string.
    std::map<std::string, std::string> textMap(std::string_view name) const;
    /// A list of strings; empty when absent.
    std::vector<std::string> optionalTextList(std::string_view name) const;
    /// A whole number in [min, max]; `fallback` when absent.
    std::int64_t optionalInteger(std::string_view name, std::int64_t fallback, std::int64_t min, std::int64_t max) const;

private:
    const nlohmann::json* find(std::string_view name) const;
    nlohmann::json object_;
};

/// The handler of a JSON route: the parsed body and the raw request in, the answer out.
using JsonHandler = std::function<nlohmann::json(const JsonRequest&, const Request&)>;

/// Registers POST `path`: answers 200 with the handler's JSON, or the error it throws.
void postJson(Router& router, std::string_view path, JsonHandler handler, HandlerSpeed speed = HandlerSpeed::MayWait);

/// Writes a JSON answer.
void sendJson(Response& res, int status, const nlohmann::json& body);

}  // namespace pool::services::http
