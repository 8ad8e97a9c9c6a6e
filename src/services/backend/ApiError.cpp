/*
 * Builds the status 400 refusal for a request whose own input is wrong.
 */
#include "services/backend/ApiError.h"

#include "protocol/backend/BackendProtocol.h"

namespace pool::services::backend {

ApiError invalidParams(const std::string& message) {
    return ApiError(400, protocol::backend::error::kInvalidParams, message);
}

}  // namespace pool::services::backend
