#pragma once
// Lays text out in lines (explicit line breaks, optional word wrap) and rasterises it.
#include <string_view>
#include <vector>

#include "engine/render/picture.h"
#include "engine/ui/font.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    float x = 0;  // pen position from the line's start
    const Font* font = nullptr;  // the font it came from: the label's own or one of its fallbacks
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;  // advance width, or further where the last glyph's ink reaches
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;       // widest line, whole points
    float height = 0;      // lines × line height
    float lineHeight = 0;
    float ascent = 0;
};

// `wrapWidth` > 0 breaks lines at spaces (or inside a word longer than a line) so that no
// line is wider; 0 keeps each paragraph on one line. Glyph pointers stay valid while `font` lives.
//
// Text is drawn character by character (grapheme clusters, after composing accents where
// Unicode has a composed letter): each character comes whole from the first font of `font` and
// its fallback chain that has all of it, so a letter never takes its accent from another font.
// A character no font has is one missing-glyph box. Combining marks sit on their letter;
// invisible format characters (joiners, variation selectors) draw nothing. Scripts that need
// shaping (Arabic joining, Indic reordering) are drawn letter by letter in their basic forms.
TextLayout layoutText(Font& font, std::string_view utf8Text, float wrapWidth = 0);

// Draws the layout into a `width` × `height` picture as white coverage (premultiplied), each line
// aligned horizontally and the block vertically; what falls outside is clipped.
Image rasterizeText(const TextLayout& layout, int width, int height, TextHAlignment hAlign,
                    TextVAlignment vAlign);

// Where a line of `lineWidth` starts inside a box of `boxWidth` for an alignment.
float alignedStart(float boxWidth, float lineWidth, TextHAlignment hAlign);

}  // namespace engine
