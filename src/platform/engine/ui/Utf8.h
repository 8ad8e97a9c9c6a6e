#pragma once
// Walking UTF-8 text by characters (code points). Malformed bytes count as one character each.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pool::engine::ui::utf8 {

/// The byte offset of the character after the one starting at `at`.
std::size_t next(std::string_view text, std::size_t at);
/// The byte offset of the character before `at` (0 at the start).
std::size_t previous(std::string_view text, std::size_t at);
/// Characters in text[0, byteOffset).
int countBefore(std::string_view text, std::size_t byteOffset);
int count(std::string_view text);
/// The byte offset of character number `index` (the text's size past the end).
std::size_t offsetOf(std::string_view text, int index);
/// The code point starting at `at` (U+FFFD for a malformed sequence).
char32_t decode(std::string_view text, std::size_t at);

}  // namespace pool::engine::ui::utf8
