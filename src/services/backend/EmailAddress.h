#pragma once
// The one normal form in which e-mail addresses are checked, stored and compared, so that
// " anna@Example.com" and "anna@example.com" are the same account and not two.

#include <optional>
#include <string>
#include <string_view>

namespace pool::services::backend {

/// The address without surrounding blanks and with its ASCII letters in lower case (addresses
/// match case-blind), or empty when it is not an address: a local part of 1..64 characters (a
/// dot-atom or a quoted string), '@', and a domain of dotted labels (letters, digits, inner
/// hyphens) or an address literal in brackets; 254 characters at most.
std::optional<std::string> emailNormalForm(std::string_view address);

}  // namespace pool::services::backend
