/*
 * Steps through UTF-8 by reading the length from the lead byte and then taking only the
 * continuation bytes really present. Everything else is built on next, so counting, indexing and
 * decoding agree on where a character ends, even in broken text.
 */
#include "Utf8.h"

namespace pool::engine::ui::utf8 {

namespace {

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A stray continuation byte or an invalid lead counts as one byte, so a walk always moves on.
    return 1;
}

}  // namespace

std::size_t next(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
    std::size_t end = at + 1;
    // A cut sequence ends at the first byte that does not continue it: in E2 82 41 the step is 2
    // and the letter 41 is kept.
    while (end < text.size() && end < at + length && continuation(static_cast<unsigned char>(text[end])))
        ++end;
    return end;
}

std::size_t previous(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && continuation(static_cast<unsigned char>(text[start]))) --start;
    // Only accept the lead byte if its sequence really ends at `at`; otherwise step one byte.
    return next(text, start) == at ? start : at - 1;
}

int countBefore(std::string_view text, std::size_t byteOffset) {
    int n = 0;
    // An offset inside a character counts that character as well.
    for (std::size_t i = 0; i < byteOffset && i < text.size(); i = next(text, i)) ++n;
    return n;
}

int count(std::string_view text) {
    return countBefore(text, text.size());
}

std::size_t offsetOf(std::string_view text, int index) {
    std::size_t at = 0;
    for (int i = 0; i < index && at < text.size(); ++i) at = next(text, at);
    return at;
}

char32_t decode(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = sequenceLength(lead);
    if (next(text, at) - at != length) return lead < 0x80 ? lead : 0xFFFD;
    if (length == 1) return lead;
    // Keeps the payload bits of the lead: for length 3 the mask is 0x0F, so E2 82 AC gives 2, then
    // 0x82, then U+20AC.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return cp;
}

}  // namespace pool::engine::ui::utf8
