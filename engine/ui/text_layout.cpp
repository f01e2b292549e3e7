#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/utf8.h"

namespace engine {

namespace {

bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Places code points [begin, end) on one line.
TextLine placeLine(Font& font, const std::vector<char32_t>& cps, size_t begin, size_t end) {
    TextLine line;
    float pen = 0;
    const Glyph* previous = nullptr;
    for (size_t i = begin; i < end; ++i) {
        const Glyph& g = font.glyph(cps[i]);
        if (previous) pen += font.kerning(*previous, g);
        line.glyphs.push_back({&g, pen});
        line.width = std::max(line.width, pen + float(g.left + g.width));
        pen += g.advance;
        previous = &g;
    }
    line.width = std::max(line.width, pen);
    return line;
}

}  // namespace

TextLayout layoutText(Font& font, std::string_view utf8Text, float wrapWidth) {
    TextLayout layout;
    layout.lineHeight = font.lineHeight();
    layout.ascent = font.ascent();
    const std::vector<char32_t> cps = utf8::decode(utf8Text);
    if (cps.empty()) return layout;

    size_t paragraph = 0;
    while (paragraph <= cps.size()) {
        size_t paragraphEnd = paragraph;
        while (paragraphEnd < cps.size() && cps[paragraphEnd] != U'\n') ++paragraphEnd;
        size_t end = paragraphEnd;
        if (end > paragraph && cps[end - 1] == U'\r') --end;  // "\r\n" ends a line like "\n"

        size_t start = paragraph;
        if (wrapWidth > 0) {
            // Greedy wrap: extend the line while it fits; break after the last space, or before
            // the glyph that overflows when the line has no space.
            while (start < end) {
                float pen = 0;
                const Glyph* previous = nullptr;
                size_t lastSpace = end;
                size_t i = start;
                for (; i < end; ++i) {
                    const Glyph& g = font.glyph(cps[i]);
                    const float next = pen + (previous ? font.kerning(*previous, g) : 0);
                    if (i > start && !isBreakSpace(cps[i]) && next + g.advance > wrapWidth) break;
                    if (isBreakSpace(cps[i])) lastSpace = i;
                    pen = next + g.advance;
                    previous = &g;
                }
                if (i == end) break;
                size_t lineEnd = (lastSpace != end && lastSpace > start) ? lastSpace : i;
                size_t next = lineEnd;
                while (next < end && isBreakSpace(cps[next])) ++next;
                while (lineEnd > start && isBreakSpace(cps[lineEnd - 1])) --lineEnd;
                layout.lines.push_back(placeLine(font, cps, start, lineEnd));
                start = next;
            }
        }
        layout.lines.push_back(placeLine(font, cps, start, end));
        paragraph = paragraphEnd + 1;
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
