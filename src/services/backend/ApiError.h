#pragma once
// A refused back-end request (status, code, message), answered as an HTTP error at the edge.

#include "services/http/HttpError.h"

#include <string>

namespace pool::services::backend {

using ApiError = http::HttpError;

/// 400 InvalidParams naming the problem.
ApiError invalidParams(const std::string& message);

}  // namespace pool::services::backend
