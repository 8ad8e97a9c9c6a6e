/*
 * Turns raw address text into one canonical lower-case string, or into nothing when its syntax
 * fails. emailNormalForm drives the work: it trims, bounds the length, splits at the last '@', has
 * the local part and the domain checked apart, and changes case at the end. The helpers keep no
 * state and look at views of the caller's text; the first copy is made after the checks have
 * passed.
 */
#include "services/backend/EmailAddress.h"

#include <algorithm>

namespace pool::services::backend {

namespace {

constexpr std::size_t kAddressMax = 254;
constexpr std::size_t kLocalMax = 64;
constexpr std::size_t kLabelMax = 63;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAtext(char c) {
    return isLetter(c) || isDigit(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool validDotAtom(std::string_view text) {
    // The character test below lets a dot stand anywhere, so its placement is settled here: ".a",
    // "a." and "a..b" are refused.
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string_view::npos)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || isAtext(c); });
}

// "..." with printable characters, backslash pairs, and nothing that would break a mail header.
bool validQuoted(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        // Bytes above 0x7e fail whether char is signed (they turn negative, below 0x20) or
        // unsigned.
        if (c < 0x20 || c > 0x7e || c == '"' || c == '<' || c == '>' || c == ',') return false;
        // A backslash right before the closing quote would leave the string open. In the four
        // characters "a\" the backslash is at 2, ++i gives 3, and 3 + 1 >= 4 refuses it.
        if (c == '\\' && ++i + 1 >= text.size()) return false;
    }
    return true;
}

bool validLabel(std::string_view label) {
    if (label.empty() || label.size() > kLabelMax || label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return isLetter(c) || isDigit(c) || c == '-'; });
}

bool validDomain(std::string_view domain) {
    if (domain.size() >= 2 && domain.front() == '[' && domain.back() == ']') {
        auto inside = domain.substr(1, domain.size() - 2);
        return !inside.empty() && std::all_of(inside.begin(), inside.end(), [](char c) {
            return isLetter(c) || isDigit(c) || c == '.' || c == ':';
        });
    }
    if (domain.find('.') == std::string_view::npos) return false;
    // Takes one label per round. "example.com" gives "example" (dot at 7), then "com", where no
    // dot is left and the domain passes. A trailing dot leaves an empty label, which validLabel
    // refuses.
    while (true) {
        auto dot = domain.find('.');
        if (!validLabel(domain.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        domain.remove_prefix(dot + 1);
    }
}

}  // namespace

std::optional<std::string> emailNormalForm(std::string_view address) {
    address = trimmed(address);
    if (address.size() < 3 || address.size() > kAddressMax) return std::nullopt;
    // Searched from the end because a quoted local part may itself hold an '@', as in
    // "a@b"@example.com.
    auto at = address.rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    auto local = address.substr(0, at);
    auto domain = address.substr(at + 1);
    if (local.empty() || local.size() > kLocalMax || !(validDotAtom(local) || validQuoted(local))) return std::nullopt;
    if (!validDomain(domain)) return std::nullopt;
    std::string normal(address);
    // Changes ASCII letters alone, so the result does not depend on the process locale.
    for (char& c : normal) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return normal;
}

}  // namespace pool::services::backend
