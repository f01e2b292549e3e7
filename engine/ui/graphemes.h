#pragma once
// Characters as a reader sees them (extended grapheme clusters): a letter with its combining
// accents, an emoji with its modifiers and joiners, a flag of two regional indicators. Text
// limits count these and cuts fall between them, so no character is ever cut in half.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::graphemes {

// Byte offsets into well-formed UTF-8 where each character begins, followed by the text's
// length: a text of n characters gives n + 1 offsets (an empty text gives {0}).
std::vector<size_t> boundaries(std::string_view utf8);
// Number of characters.
size_t count(std::string_view utf8);
// The first `characters` characters.
std::string prefix(std::string_view utf8, size_t characters);
// Removes the last character (with all its marks); false when the text is empty.
bool popBack(std::string& utf8);
// Each character keeps at most `codePoints` code points: a letter under a pile of hundreds of
// combining marks is one character, but nothing needs more than a few.
std::string capCharacterLength(std::string_view utf8, size_t codePoints);

}  // namespace engine::graphemes
