#pragma once
// Percent-encoding of query and form values, as both ends of the social sign-in write them.

#include <cctype>
#include <string>
#include <string_view>

namespace pool::protocol::social {

/// Every byte but the unreserved characters (letters, digits, "-", "_", ".", "~") as %XX.
inline std::string urlEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace pool::protocol::social
