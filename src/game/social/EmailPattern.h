#pragma once
// The e-mail address check of the registration dialog: a regular expression with conditional
// groups and look-behind, matched case-sensitively, so an upper-case first letter, the letter
// before "@", the start of a domain label or any letter of the last label makes it invalid.

#include <string_view>

namespace pool::game {

/// The pattern as PCRE2 reads it. Its two conditions test what comes next ("a quote?", "a
/// bracket?"), written as explicit look-aheads since PCRE2 has no bare-text condition.
inline constexpr std::string_view kEmailPattern =
    R"re(^(?(?=")(".+?(?<!\\)"@)|(([0-9a-z]((\.(?!\.))|[-!#\$%&'\*\+/=\?\^`\{\}\|~\w])*)(?<=[0-9a-z])@))(?(?=\[)(\[(\d{1,3}\.){3}\d{1,3}\])|(([0-9a-z][-\w]*[0-9a-z]*\.)+[a-z0-9][\-a-z0-9]{0,22}[a-z0-9]))$)re";

/// Whether the whole text is an e-mail address by kEmailPattern (UTF-8; \w and \d as Unicode
/// classes). Text that is not valid UTF-8 is not an address.
bool isValidEmail(std::string_view text);

}  // namespace pool::game
