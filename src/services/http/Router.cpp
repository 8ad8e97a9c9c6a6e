/*
 * Finds the handler for a request by comparing path segments, runs it, and turns whatever goes
 * wrong into a JSON error answer. Patterns are split once when a route is added; a request's path
 * is split the same way on each lookup, so both sides follow the same rules. isQuick and dispatch
 * share one lookup and therefore agree on the route. The route list has no lock, so routes must
 * all be added before requests are served from several threads.
 */
#include "services/http/Router.h"

#include "services/http/HttpError.h"
#include "services/storage/DatabaseError.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace pool::services::http {

namespace {

// Drops one leading slash and keeps empty segments: "/a/b" gives "a", "b"; "/a/b/" gives "a", "b"
// and an empty one, so it is a different path; "/" gives a single empty segment. The views point
// into the given path, which must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = path.starts_with('/') ? 1 : 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

// A name of at least one character is required, so "{}" is an ordinary literal segment.
bool isParameter(std::string_view segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

const char* statusText(int status) {
    switch (status) {
        case 400: return "the request is malformed";
        case 404: return "no such route";
        case 405: return "method not allowed on this route";
        case 408: return "the request took too long";
        case 413: return "the request body is too large";
        case 414: return "the request address is too long";
        case 415: return "the body's encoding is not supported";
        case 431: return "the request header is too large";
        case 503: return "the server is busy; try again in a moment";
        default: return status >= 500 ? "the server failed to answer this request" : "the request was refused";
    }
}

const char* errorCodeFor(int status) {
    switch (status) {
        case 404: return "NotFound";
        case 405: return "MethodNotAllowed";
        case 408: return "RequestTimeout";
        case 413: return "PayloadTooLarge";
        case 414: return "UriTooLong";
        case 415: return "UnsupportedMediaType";
        case 431: return "HeaderTooLarge";
        case 503: return "ServerBusy";
        default: return status >= 500 ? "InternalError" : "InvalidRequest";
    }
}

}  // namespace

Router::Router(std::string name) : name_(std::move(name)) {}

void Router::get(std::string pattern, Handler handler, HandlerSpeed speed) {
    add("GET", std::move(pattern), std::move(handler), speed);
}

void Router::post(std::string pattern, Handler handler, HandlerSpeed speed) {
    add("POST", std::move(pattern), std::move(handler), speed);
}

void Router::add(std::string method, std::string pattern, Handler handler, HandlerSpeed speed) {
    // The segments are copied into strings because the views from splitPath end with the local
    // pattern.
    std::vector<std::string> segments;
    for (auto segment : splitPath(pattern)) segments.emplace_back(segment);
    routes_.push_back({std::move(method), std::move(segments), std::move(handler), speed});
}

// Compares everything first and writes parameters only after a full match, so a route that fails
// halfway leaves nothing in the request. With a null request it is a pure test. For "{id}" the
// braces are cut off and the value is stored under "id".
bool Router::matches(const Route& route, const std::vector<std::string_view>& segments, Request* request) {
    if (route.segments.size() != segments.size()) return false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& expected = route.segments[i];
        if (isParameter(expected) ? segments[i].empty() : expected != segments[i]) return false;
    }
    if (request) {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const auto& expected = route.segments[i];
            if (isParameter(expected))
                request->pathParams[expected.substr(1, expected.size() - 2)] = std::string(segments[i]);
        }
    }
    return true;
}

const Router::Route* Router::routeFor(const Request& request, const std::vector<std::string_view>& segments,
                                      bool& pathKnown) const {
    pathKnown = false;
    // The first added route that fits path and method wins, so a literal route must be added
    // before a parameter route that would also match it. A fit by path alone sets pathKnown and
    // the search goes on, as another method may follow.
    for (const auto& route : routes_) {
        if (!matches(route, segments, nullptr)) continue;
        pathKnown = true;
        // HEAD is answered as GET; the host sends no body.
        bool sameMethod = route.method == request.method || (request.method == "HEAD" && route.method == "GET");
        if (sameMethod) return &route;
    }
    return nullptr;
}

void Router::dispatch(Request& request, Response& response) const {
    auto segments = splitPath(request.path);
    bool pathKnown = false;
    const Route* route = routeFor(request, segments, pathKnown);
    if (!route) return sendStatusError(response, pathKnown ? 405 : 404);
    // The lookup ran without the request, so this second pass is what fills the path parameters
    // before the handler reads them.
    matches(*route, segments, &request);
    runHandler(*route, request, response);
    spdlog::debug("{}: {} {} -> {}", name_, request.method, request.path, response.status);
}

bool Router::isQuick(const Request& request) const {
    bool pathKnown = false;
    const Route* route = routeFor(request, splitPath(request.path), pathKnown);
    // A request that no route answers is reported as not quick.
    return route && route->speed == HandlerSpeed::Quick;
}

void Router::runHandler(const Route& route, Request& request, Response& response) const {
    // Catches are tried in order, so the general one stands last. Each resets the response first,
    // or headers and content the handler had already set would mix with the error answer.
    try {
        route.handler(request, response);
    } catch (const HttpError& error) {
        response = {};
        sendError(response, error);
    } catch (const storage::DatabaseUnavailable& e) {
        // The database server is down or restarting: the client may ask again in a moment.
        spdlog::warn("{}: {} {} failed: {}", name_, request.method, request.path, e.what());
        response = {};
        sendError(response, HttpError(503, errorCodeFor(503), "the database is not available; try again shortly", 1));
    } catch (const std::exception& e) {
        // Paths only: query strings may carry tokens, bodies carry passwords.
        spdlog::error("{}: {} {} failed: {}", name_, request.method, request.path, e.what());
        response = {};
        sendStatusError(response, 500);
    }
}

void sendError(Response& response, const HttpError& error) {
    response.status = error.status();
    if (error.retryAfterSeconds() > 0) response.setHeader("Retry-After", std::to_string(error.retryAfterSeconds()));
    nlohmann::json body = {{"error", error.code()}, {"message", error.what()}};
    // Invalid UTF-8 in a message is replaced, since the library's default is to throw, here in the
    // middle of answering an error.
    response.setContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void sendStatusError(Response& response, int status) {
    sendError(response, HttpError(status, errorCodeFor(status), statusText(status), status == 503 ? 1 : 0));
}

}  // namespace pool::services::http
