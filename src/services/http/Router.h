#pragma once
// The routes of one HTTP service: a handler per method and path pattern. A pattern is a path
// whose segments may be "{name}" (one non-empty segment, read back with Request::pathParam).
// Dispatch answers 404 for an unknown path, 405 for a known path with another method, the
// JSON error of an HttpError a handler throws, and 500 (logged) for any other failure.

#include "services/http/HttpMessage.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pool::services::http {

class HttpError;

/// What answers one route.
using Handler = std::function<void(const Request&, Response&)>;

/// Whether a handler may wait (a password hash, a write waiting for its disk sync) or always
/// answers at once (a read of the database): a quick one runs where the request was read,
/// without the hand-off to a handler thread and back.
enum class HandlerSpeed { MayWait, Quick };

class Router {
public:
    /// `name` prefixes its log lines.
    explicit Router(std::string name = "http");

    void get(std::string pattern, Handler handler, HandlerSpeed speed = HandlerSpeed::MayWait);
    void post(std::string pattern, Handler handler, HandlerSpeed speed = HandlerSpeed::MayWait);
    void add(std::string method, std::string pattern, Handler handler, HandlerSpeed speed = HandlerSpeed::MayWait);

    /// Answers `request` (filling its path parameters first).
    void dispatch(Request& request, Response& response) const;
    /// Whether the route that would answer `request` is a quick one.
    bool isQuick(const Request& request) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Handler handler;
        HandlerSpeed speed;
    };
    const Route* routeFor(const Request& request, const std::vector<std::string_view>& segments,
                          bool& pathKnown) const;
    static bool matches(const Route& route, const std::vector<std::string_view>& segments, Request* request);
    void runHandler(const Route& route, Request& request, Response& response) const;

    std::string name_;
    std::vector<Route> routes_;
};

/// Writes the error answer {"error": code, "message": message} (and Retry-After when it has one).
void sendError(Response& response, const HttpError& error);

/// The error answer the host gives for a status it decides itself (400, 404, 405, 413, ...).
void sendStatusError(Response& response, int status);

}  // namespace pool::services::http
