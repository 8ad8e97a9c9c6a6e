#pragma once
// Text put into the services' own HTML pages (reset page, sign-in and friends pages): every
// character that could open markup or end an attribute is escaped.

#include <string>
#include <string_view>

namespace pool::services::http {

/// `text` with & < > " ' as character references, safe inside elements and quoted attributes.
std::string escapeHtml(std::string_view text);

}  // namespace pool::services::http
