#include "engine/ui/text_layout.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/graphemes.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// One code point to draw, with the glyph of the font its character was given to.
struct Item {
    char32_t cp = 0;
    Font* font = nullptr;
    const Glyph* glyph = nullptr;  // null for a line break
    bool mark = false;             // a combining mark on the glyph before it
};

// Accents typed as combining marks become the composed letters fonts draw best.
std::string composed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) return std::string(text);
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    icu::UnicodeString result;
    nfc->normalize(source, result, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    result.toUTF8String(out);
    return out;
}

bool drawsNothing(char32_t cp) { return u_hasBinaryProperty(UChar32(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT); }

bool isMark(char32_t cp) {
    const int8_t type = u_charType(UChar32(cp));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// The first font of the chain with every visible code point of the character, or null.
Font* fontFor(Font& font, const std::vector<char32_t>& character) {
    auto hasAll = [&](Font& f) {
        for (char32_t cp : character)
            if (!drawsNothing(cp) && !f.hasGlyph(cp)) return false;
        return true;
    };
    if (hasAll(font)) return &font;
    for (const std::shared_ptr<Font>& fallback : font.fallbacks())
        if (hasAll(*fallback)) return fallback.get();
    return nullptr;
}

std::vector<Item> itemsOf(Font& font, std::string_view utf8Text) {
    const std::string text = composed(utf8Text);
    const std::vector<size_t> bounds = graphemes::boundaries(text);
    std::vector<Item> items;
    items.reserve(text.size());
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        const std::vector<char32_t> character = utf8::decode(std::string_view(text).substr(bounds[k], bounds[k + 1] - bounds[k]));
        if (character.empty()) continue;
        if (character.back() == U'\n') {  // "\n" or "\r\n"
            items.push_back({U'\n', &font, nullptr, false});
            continue;
        }
        Font* from = fontFor(font, character);
        bool first = true;
        for (char32_t cp : character) {
            if (drawsNothing(cp)) continue;
            // No font has it all: one missing box for the character, not one per code point.
            Font& f = from ? *from : font;
            items.push_back({cp, &f, &f.glyph(cp), !first && isMark(cp)});
            first = false;
            if (!from) break;
        }
    }
    return items;
}

// Places items [begin, end) on one line.
TextLine placeLine(const std::vector<Item>& items, size_t begin, size_t end) {
    TextLine line;
    float pen = 0;
    const Item* previous = nullptr;  // the last glyph that advanced the pen
    float previousX = 0;
    for (size_t i = begin; i < end; ++i) {
        const Item& item = items[i];
        const Glyph& g = *item.glyph;
        float x = pen;
        if (item.mark && previous) {
            // Marks drawn with no advance hang back over their letter by design; a mark with a
            // width of its own is centred over the letter instead. Neither moves the pen.
            if (g.advance > 0) x = previousX + std::round((previous->glyph->advance - g.advance) * 0.5f);
        } else {
            if (previous && previous->font == item.font) pen += item.font->kerning(*previous->glyph, g);
            x = pen;
            pen += g.advance;
            previous = &item;
            previousX = x;
        }
        line.glyphs.push_back({&g, x, item.font});
        line.width = std::max(line.width, x + float(g.left + g.width));
    }
    line.width = std::max(line.width, pen);
    return line;
}

// The pen advance an item adds after `previous` (marks add none).
float advanceAfter(const Item* previous, const Item& item) {
    if (item.mark) return 0;
    const float kern = previous && previous->font == item.font ? item.font->kerning(*previous->glyph, *item.glyph) : 0;
    return kern + item.glyph->advance;
}

}  // namespace

TextLayout layoutText(Font& font, std::string_view utf8Text, float wrapWidth) {
    TextLayout layout;
    layout.lineHeight = font.lineHeight();
    layout.ascent = font.ascent();
    const std::vector<Item> items = itemsOf(font, utf8Text);
    if (items.empty()) return layout;

    size_t paragraph = 0;
    while (paragraph <= items.size()) {
        size_t end = paragraph;
        while (end < items.size() && items[end].glyph) ++end;

        size_t start = paragraph;
        if (wrapWidth > 0) {
            // Greedy wrap: extend the line while it fits; break after the last space, or before
            // the character that overflows when the line has no space (never before a mark).
            while (start < end) {
                float pen = 0;
                const Item* previous = nullptr;
                size_t lastSpace = end;
                size_t i = start;
                for (; i < end; ++i) {
                    const Item& item = items[i];
                    const float step = advanceAfter(previous, item);
                    if (i > start && !item.mark && !isBreakSpace(item.cp) && pen + step > wrapWidth) break;
                    if (isBreakSpace(item.cp)) lastSpace = i;
                    pen += step;
                    if (!item.mark) previous = &item;
                }
                if (i == end) break;
                size_t lineEnd = (lastSpace != end && lastSpace > start) ? lastSpace : i;
                size_t next = lineEnd;
                while (next < end && isBreakSpace(items[next].cp)) ++next;
                while (lineEnd > start && isBreakSpace(items[lineEnd - 1].cp)) --lineEnd;
                layout.lines.push_back(placeLine(items, start, lineEnd));
                start = next;
            }
        }
        layout.lines.push_back(placeLine(items, start, end));
        paragraph = end + 1;
    }
    for (const TextLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
    layout.width = std::ceil(layout.width);
    layout.height = float(layout.lines.size()) * layout.lineHeight;
    return layout;
}

float alignedStart(float boxWidth, float lineWidth, TextHAlignment hAlign) {
    switch (hAlign) {
        case TextHAlignment::Left: return 0;
        case TextHAlignment::Center: return std::round((boxWidth - lineWidth) * 0.5f);
        case TextHAlignment::Right: return boxWidth - lineWidth;
    }
    return 0;
}

Image rasterizeText(const TextLayout& layout, int width, int height, TextHAlignment hAlign,
                    TextVAlignment vAlign) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height * 4, 0);

    float top = 0;
    if (vAlign == TextVAlignment::Center) top = std::round((float(height) - layout.height) * 0.5f);
    if (vAlign == TextVAlignment::Bottom) top = float(height) - layout.height;

    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const TextLine& line = layout.lines[l];
        const float lineX = alignedStart(float(width), std::ceil(line.width), hAlign);
        const int baseline = int(std::lround(top + float(l) * layout.lineHeight + layout.ascent));
        for (const PlacedGlyph& pg : line.glyphs) {
            const Glyph& g = *pg.glyph;
            const int x0 = int(std::lround(lineX + pg.x)) + g.left;
            const int y0 = baseline - g.top;
            for (int gy = 0; gy < g.height; ++gy) {
                const int y = y0 + gy;
                if (y < 0 || y >= height) continue;
                for (int gx = 0; gx < g.width; ++gx) {
                    const int x = x0 + gx;
                    if (x < 0 || x >= width) continue;
                    const uint8_t c = g.coverage[size_t(gy) * g.width + gx];
                    uint8_t* p = image.at(x, y);
                    // Neighbouring glyphs may overlap by a pixel: keep the stronger coverage.
                    if (c > p[3]) p[0] = p[1] = p[2] = p[3] = c;
                }
            }
        }
    }
    return image;
}

}  // namespace engine
