#pragma once
// Pieces every route of the stand-in uses: the access token of a request, a user as the graph
// shows him, and the signed-in user of a request.

#include "services/social/GraphFields.h"
#include "services/social/SocialStore.h"

#include "services/http/HttpMessage.h"
#include <nlohmann/json.hpp>

#include <string>

namespace pool::services::social {

class SocialNetwork;

/// The token in "Authorization: Bearer T", or the access_token parameter.
std::string bearerToken(const http::Request& req);

/// A user with the fields asked for; pictures are addresses under `pictureBase`.
nlohmann::json userJson(const SocialUser& user, const GraphFields& fields, const std::string& pictureBase);

/// The user of the request's access token; HttpError 401 without a live one.
SocialUser signedInUser(SocialNetwork& network, const http::Request& req);

/// A whole-number query parameter in [min, max], or `fallback` when absent; 400 when malformed.
int intParameter(const http::Request& req, const char* name, int fallback, int min, int max);

}  // namespace pool::services::social
