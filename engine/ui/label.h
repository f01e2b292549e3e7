#pragma once
// A text label drawn with a TrueType font: anchored at its centre, sized to its text.
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/render/picture.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

class Label : public Node {
public:
    // `fontFile` is a content file name (or a full path); when it cannot be opened the system
    // font is used and one line is logged. `dimensions` fixes the box (a zero width: no wrap and
    // the text's width; a zero height: the text's height); a non-zero width wraps the text.
    static Label* create(const std::string& text, const std::string& fontFile, float size,
                         Size dimensions = {}, TextHAlignment hAlign = TextHAlignment::Left,
                         TextVAlignment vAlign = TextVAlignment::Top);

    Label();
    ~Label() override;
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFont(const std::string& fontFile, float size);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    // True when the requested font could not be opened and the system font stands in.
    bool usesFallbackFont() const;

    // The glyphs' colour and alpha; the node colour (setColor) tints it further and the opacity
    // scales it. White by default.
    void setTextColor(Color4B color) { textColor_ = color; }
    Color4B getTextColor() const { return textColor_; }

    // Alignment of lines within the box (matters for several lines or fixed dimensions).
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign); }
    void setVerticalAlignment(TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }

    // Size of the laid-out text alone (before dimensions are applied), in points.
    Size getTextSize() const { return textSize_; }
    // Height of one line of this font, in points (0 without a font).
    float getLineHeight() const;
    // Number of lines after wrapping.
    size_t getLineCount() const { return lineCount_; }
    // The rendered text (white coverage, premultiplied alpha), brought up to date first.
    // Null while there is nothing to draw.
    Picture* getPicture();

    void draw(Renderer& renderer, const Affine& world, float opacity) override;
    void dumpFields(nlohmann::json& out) const override;

    // The one quad this label draws for a world transform (bl, br, tl, tr); false when empty.
    bool quadVertices(const Affine& world, float opacity, struct Vertex out[4]);

private:
    void relayout();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    std::shared_ptr<Font> font_;
    Color4B textColor_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Size dimensions_;
    Size textSize_;
    size_t lineCount_ = 0;
    RefPtr<Picture> picture_;
    bool pictureDirty_ = true;
};

}  // namespace engine
