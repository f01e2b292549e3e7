#include "engine/ui/graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

#include "engine/ui/utf8.h"

namespace engine::graphemes {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Opening a break iterator loads ICU's rules; one is kept per thread and pointed at each text.
UBreakIterator* characterIterator() {
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) it = nullptr;
        return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(it);
    }();
    return iterator.get();
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Without ICU's data every code point is a character of its own.
std::vector<size_t> codePointBoundaries(std::string_view text) {
    std::vector<size_t> out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!isContinuation(text[i])) out.push_back(i);
    out.push_back(text.size());
    return out;
}

}  // namespace

std::vector<size_t> boundaries(std::string_view text) {
    if (text.empty()) return {0};
    UBreakIterator* it = characterIterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = it ? utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status) : nullptr;
    if (!utext || U_FAILURE(status)) {
        if (utext) utext_close(utext);
        return codePointBoundaries(text);
    }
    ubrk_setUText(it, utext, &status);
    std::vector<size_t> out;
    if (U_SUCCESS(status)) {
        // On UTF-8 text the iterator's offsets are byte offsets.
        for (int32_t at = ubrk_first(it); at != UBRK_DONE; at = ubrk_next(it)) out.push_back(size_t(at));
    }
    // Leave the iterator on nothing rather than on text that is about to go.
    ubrk_setText(it, nullptr, 0, &status);
    utext_close(utext);
    if (out.empty() || out.front() != 0 || out.back() != text.size()) return codePointBoundaries(text);
    return out;
}

size_t count(std::string_view text) { return boundaries(text).size() - 1; }

std::string prefix(std::string_view text, size_t characters) {
    const std::vector<size_t> b = boundaries(text);
    if (characters + 1 >= b.size()) return std::string(text);
    return std::string(text.substr(0, b[characters]));
}

bool popBack(std::string& text) {
    if (text.empty()) return false;
    const std::vector<size_t> b = boundaries(text);
    text.erase(b[b.size() - 2]);
    return true;
}

std::string capCharacterLength(std::string_view text, size_t codePoints) {
    const std::vector<size_t> b = boundaries(text);
    std::string out;
    out.reserve(text.size());
    for (size_t k = 0; k + 1 < b.size(); ++k) {
        const std::string_view character = text.substr(b[k], b[k + 1] - b[k]);
        out += utf8::prefix(character, codePoints);
    }
    return out;
}

}  // namespace engine::graphemes
