/*
 * Checks that text is counted, cut and shortened by the characters a reader sees, not by bytes or
 * code points. One table gives each text with its expected split, and the first test runs every
 * operation over it; the second covers the limit on code points within one character.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/graphemes.h"
#include "engine/ui/utf8.h"

namespace engine::test {
namespace {

// Texts and the characters a reader sees in them.
struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> characters;
};

const std::string kAcute = "\xCC\x81";  // combining acute accent
const std::string kFamily = "👩\u200D👩\u200D👧";
// Must stay below kAcute and kFamily: globals in one file are built in order, and this table
// copies both.
const Case kCases[] = {
    {"empty", "", {}},
    {"ASCII", "ab c", {"a", "b", " ", "c"}},
    {"composed and combining accents", "é" "e" + kAcute + "x", {"é", "e" + kAcute, "x"}},
    {"two marks on one letter", "a\xCC\x82\xCC\x83!", {"a\xCC\x82\xCC\x83", "!"}},
    {"Greek and Cyrillic", "Δώ Ж", {"Δ", "ώ", " ", "Ж"}},
    {"Hangul from jamo", "\u1100\u1161\u11A8가", {"\u1100\u1161\u11A8", "가"}},
    {"Devanagari with a vowel sign", "कि", {"कि"}},
    {"an emoji with a skin tone", "👍🏽x", {"👍🏽", "x"}},
    {"an emoji family joined by zero-width joiners", kFamily + "!", {kFamily, "!"}},
    {"flags pair their regional indicators", "🇫🇷🇩🇪", {"🇫🇷", "🇩🇪"}},
    {"a heart with its emoji variation selector", "❤\uFE0F", {"❤\uFE0F"}},
    {"CR LF is one character", "a\r\nb", {"a", "\r\n", "b"}},
};

TEST(GraphemesTest, CountsCutsAndDeletesWholeCharacters) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(graphemes::count(c.text), c.characters.size());
        std::string prefix;
        // Grows the expected prefix one character at a time, from empty to the whole text.
        for (size_t k = 0; k <= c.characters.size(); ++k) {
            EXPECT_EQ(graphemes::prefix(c.text, k), prefix) << k;
            if (k < c.characters.size()) prefix += c.characters[k];
        }
        // Asking for more characters than there are returns the full text.
        EXPECT_EQ(graphemes::prefix(c.text, 1000), c.text);
        std::string text = c.text;
        for (size_t k = c.characters.size(); k > 0; --k) {
            ASSERT_TRUE(graphemes::popBack(text));
            EXPECT_EQ(text, graphemes::prefix(c.text, k - 1));
        }
        // Nothing is left to remove, so popBack reports false.
        EXPECT_FALSE(graphemes::popBack(text));
    }
}

TEST(GraphemesTest, CapsTheCodePointsOfEachCharacter) {
    std::string piled = "Z";
    for (int k = 0; k < 1000; ++k) piled += kAcute;
    const std::string capped = graphemes::capCharacterLength(piled + "ok" + kFamily, 4);
    // With a cap of 4, "Z" keeps three of its 1000 accents. The family has five code points and
    // loses the last, the child, leaving a trailing joiner.
    EXPECT_EQ(capped, "Z" + kAcute + kAcute + kAcute + "ok" + "👩\u200D👩\u200D");
    EXPECT_EQ(graphemes::count(capped), 4u);
    EXPECT_EQ(graphemes::capCharacterLength("plain", 1), "plain");
}

}  // namespace
}  // namespace engine::test
