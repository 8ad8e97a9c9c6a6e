/*
 * Turns JSON object bodies into typed fields and handler results into JSON answers. A route
 * registered through postJson builds a JsonRequest from the raw body, hands it to the handler and
 * writes the returned JSON with status 200. The typed getters look fields up through find(), so
 * absent and null fields are treated alike. Refusals are thrown as HttpError 400 and not caught
 * here, so they leave the route's lambda for its caller to answer.
 */
#include "services/http/JsonRoutes.h"

namespace pool::services::http {

namespace {

// Objects and arrays count together and the outermost object is level 1, so 16 open levels pass
// and the 17th is refused. The constructor's message spells the number out, so change both.
constexpr int kMaxDepth = 16;

HttpError badField(std::string_view name, const char* what) {
    return HttpError(400, "InvalidParams", "'" + std::string(name) + "' " + what);
}

// Refuses deep nesting before parsing, so a body of brackets costs nothing.
bool nestsTooDeep(const std::string& body) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (inString) {
            // Skips the escaped character, so the quote in "a\"[" does not end the string and its
            // bracket is not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

}  // namespace

JsonRequest::JsonRequest(const std::string& body) {
    if (nestsTooDeep(body)) throw HttpError(400, "InvalidRequest", "the body nests deeper than 16 levels");
    // With exceptions off, a syntax error yields a discarded value, which must be tested before
    // is_object() to get its own message.
    object_ = nlohmann::json::parse(body, nullptr, false);
    if (object_.is_discarded()) throw HttpError(400, "InvalidRequest", "the body is not valid JSON");
    if (!object_.is_object()) throw HttpError(400, "InvalidRequest", "the body must be a JSON object");
}

// The pointer leads into object_, so it is valid only while this JsonRequest lives.
const nlohmann::json* JsonRequest::find(std::string_view name) const {
    auto found = object_.find(name);
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
}

std::string JsonRequest::text(std::string_view name) const {
    auto value = optionalText(name);
    if (!value) throw badField(name, "is missing");
    return *value;
}

std::optional<std::string> JsonRequest::optionalText(std::string_view name) const {
    const auto* value = find(name);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw badField(name, "must be a string");
    return value->get<std::string>();
}

bool JsonRequest::flag(std::string_view name) const {
    const auto* value = find(name);
    if (!value) throw badField(name, "is missing");
    if (!value->is_boolean()) throw badField(name, "must be true or false");
    return value->get<bool>();
}

bool JsonRequest::optionalFlag(std::string_view name, bool fallback) const {
    // The fallback covers only an absent or null field; a wrong type still throws in flag().
    return find(name) ? flag(name) : fallback;
}

std::map<std::string, std::string> JsonRequest::textMap(std::string_view name) const {
    const auto* value = find(name);
    if (!value) throw badField(name, "is missing");
    if (!value->is_object()) throw badField(name, "must be an object of strings");
    std::map<std::string, std::string> map;
    for (const auto& [key, item] : value->items()) {
        // Values here bypass find(), so a null inside the map is refused rather than skipped.
        if (!item.is_string()) throw HttpError(400, "InvalidParams", "the value of '" + key + "' must be a string");
        map.emplace(key, item.get<std::string>());
    }
    return map;
}

std::vector<std::string> JsonRequest::optionalTextList(std::string_view name) const {
    const auto* value = find(name);
    std::vector<std::string> list;
    if (!value) return list;
    if (!value->is_array()) throw badField(name, "must be a list of strings");
    for (const auto& item : *value) {
        if (!item.is_string()) throw badField(name, "must be a list of strings");
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::int64_t JsonRequest::optionalInteger(std::string_view name, std::int64_t fallback, std::int64_t min,
                                          std::int64_t max) const {
    const auto* value = find(name);
    if (!value) return fallback;
    // 5.0 is refused too, since it parses as a floating-point number.
    if (!value->is_number_integer()) throw badField(name, "must be a whole number");
    auto number = value->get<std::int64_t>();
    // Both bounds are allowed values; the fallback returned above is not checked against them.
    if (number < min || number > max)
        throw HttpError(400, "InvalidParams",
                        "'" + std::string(name) + "' must be from " + std::to_string(min) + " to " + std::to_string(max));
    return number;
}

void postJson(Router& router, std::string_view path, JsonHandler handler, HandlerSpeed speed) {
    router.post(
        std::string(path),
        [handler = std::move(handler)](const Request& req, Response& res) {
            JsonRequest body(req.body);
            // The handler finishes before sendJson touches the answer, so one that throws leaves
            // `res` as it was.
            sendJson(res, 200, handler(body, req));
        },
        speed);
}

void sendJson(Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // Invalid UTF-8 in a string becomes the replacement character; by default dump() would throw.
    res.setContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

}  // namespace pool::services::http
