/*
 * Makes one back-end request as a blocking POST on the shared worker, adds the ticket header when
 * there is a ticket, logs the outcome and returns the answer unchanged.
 */
#include "platform/backend/BackendTransport.h"

#include "platform/engine/core/Log.h"
#include "protocol/backend/BackendProtocol.h"

#include <vector>

namespace pool::platform::backend {

HttpAnswer BackendTransport::post(std::string_view path, const std::string& body, const std::string& ticket) {
    std::vector<std::string> headers;
    if (!ticket.empty()) headers.push_back(std::string(protocol::backend::kSessionTicketHeader) + ": " + ticket);
    HttpAnswer answer = worker_.requestWithHeaders("POST", std::string(path), body, headers);
    // Status 0 means no HTTP answer came. Refusals such as 401 are logged quietly, since
    // BackendClient decides what they mean.
    if (answer.status == 0) log::warn("backend: POST {} failed: {}", path, answer.transportError);
    else log::debug("backend: POST {} -> {}", path, answer.status);
    return answer;
}

}  // namespace pool::platform::backend
