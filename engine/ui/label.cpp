/*
 * Keeps a string measured as soon as it changes and rendered only when it is needed. A new text,
 * font or box size goes through relayout, which measures the lines, sets the node's content size
 * and marks the picture stale. Drawing asks quadVertices for a quad, which asks getPicture, and
 * only there is a stale picture rasterized again.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/renderer.h"
#include "engine/ui/font.h"
#include "engine/ui/quad.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {
// Larger text pictures than this are clipped: no text on a 1024 × 768 screen needs more.
constexpr int kMaxPictureSide = 2048;
}  // namespace

Label* Label::create(const std::string& text, const std::string& fontFile, float size,
                     Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* label = make<Label>();
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    // A zero means "not fixed" on that axis, and negative sizes are folded into it.
    label->dimensions_ = {std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    label->text_ = text;
    // Comes last: it loads the font and runs the one relayout, which reads the text and dimensions
    // stored above.
    label->setFont(fontFile, size);
    return label;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }
Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFont(const std::string& fontFile, float size) {
    fontFile_ = fontFile;
    fontSize_ = size;
    font_ = Font::get(fontFile, size);
    relayout();
}

float Label::getLineHeight() const { return font_ ? font_->lineHeight() : 0.0f; }

bool Label::usesFallbackFont() const { return !font_ || font_->isFallback(); }

void Label::setAlignment(TextHAlignment hAlign) {
    if (hAlign_ == hAlign) return;
    hAlign_ = hAlign;
    // Alignment moves lines inside the box but never changes its size, so the pixels go stale
    // without a new layout.
    pictureDirty_ = true;
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    setAlignment(hAlign);
    setVerticalAlignment(vAlign);
}

void Label::setVerticalAlignment(TextVAlignment vAlign) {
    if (vAlign_ == vAlign) return;
    vAlign_ = vAlign;
    pictureDirty_ = true;
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {std::max(0.0f, width), std::max(0.0f, height)};
    relayout();
}

void Label::relayout() {
    pictureDirty_ = true;
    if (font_) {
        const TextLayout layout = layoutText(*font_, text_, dimensions_.width);
        textSize_ = {layout.width, layout.height};
        lineCount_ = layout.lines.size();
    } else {
        textSize_ = {};
        lineCount_ = 0;
    }
    // Each axis chooses for itself: dimensions of 200 × 0 around text measuring 150 × 40 give a
    // box of 200 × 40.
    Node::setContentSize({dimensions_.width > 0 ? dimensions_.width : textSize_.width,
                          dimensions_.height > 0 ? dimensions_.height : textSize_.height});
}

Picture* Label::getPicture() {
    if (!pictureDirty_) return picture_.get();
    // Cleared before the early return, so an empty label is not tried again until something
    // changes.
    pictureDirty_ = false;
    const Size box = getContentSize();
    // Rounded up so that a fractional edge keeps its pixels: a box 100.2 wide gets a picture 101
    // wide.
    const int width = int(std::min(std::ceil(box.width), float(kMaxPictureSide)));
    const int height = int(std::min(std::ceil(box.height), float(kMaxPictureSide)));
    if (!font_ || lineCount_ == 0 || width <= 0 || height <= 0) {
        picture_ = nullptr;
        return nullptr;
    }
    const TextLayout layout = layoutText(*font_, text_, dimensions_.width);
    Image image = rasterizeText(layout, width, height, hAlign_, vAlign_);
    if (picture_) {
        picture_->setImage(std::move(image));
    } else {
        // Not put in the picture cache: the pixels belong to this label alone.
        picture_ = Picture::fromImage(std::move(image), "label:" + utf8::prefix(text_, 24));
    }
    return picture_.get();
}

bool Label::quadVertices(const Affine& world, float opacity, Vertex out[4]) {
    Picture* picture = getPicture();
    if (!picture) return false;
    const Size box = getContentSize();
    // The picture's top-left sits at the box's top-left; a clipped picture covers less.
    const float w = std::min(box.width, float(picture->width()));
    const float h = std::min(box.height, float(picture->height()));
    // With y growing upwards, a box 3000 high and a picture clipped to 2048 put the quad's bottom
    // at 952, leaving the uncovered part below.
    const Rect area(0, box.height - h, w, h);
    const Rect uv(0, 0, w / float(picture->width()), h / float(picture->height()));
    writeQuad(world, area, uv, tintedColor(textColor_, getColor(), opacity), out);
    return true;
}

void Label::draw(Renderer& renderer, const Affine& world, float opacity) {
    Vertex quad[4];
    // quadVertices has just refreshed picture_, so it is current and not null here.
    if (quadVertices(world, opacity, quad)) renderer.drawQuads(picture_.get(), BlendFunc::premultiplied(), quad, 1);
}

void Label::dumpFields(nlohmann::json& out) const { out["text"] = text_; }

}  // namespace engine
