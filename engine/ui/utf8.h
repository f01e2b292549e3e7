#pragma once
// UTF-8 helpers for text that comes from outside (typed text, scripts, content files).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// Decodes to code points. Malformed bytes (stray continuation bytes, truncated or overlong
// sequences, surrogates, values past U+10FFFF) are skipped, never turned into characters.
std::vector<char32_t> decode(std::string_view text);
// Appends one code point in UTF-8.
void append(std::string& out, char32_t codePoint);
// The text with malformed bytes removed (what `decode` would keep, re-encoded).
std::string sanitize(std::string_view text);
// Number of characters (code points) in well-formed UTF-8.
size_t length(std::string_view text);
// The first `count` characters of well-formed UTF-8.
std::string prefix(std::string_view text, size_t count);
// Removes the last character; returns false when the text is empty.
bool popBack(std::string& text);

}  // namespace engine::utf8
