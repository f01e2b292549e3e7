#pragma once
// A node that shows a picture (or a rectangle of one), anchored at its centre by default.
#include <string>

#include "engine/core/node.h"
#include "engine/render/picture.h"

namespace engine {

class Sprite : public Node {
public:
    // From a content file name or a full path. A missing file shows the placeholder picture.
    static Sprite* create(const std::string& file);
    static Sprite* createWithPicture(Picture* picture);
    // No picture: draws nothing until one is set (content size 0 × 0).
    static Sprite* create();

    Sprite();
    const char* typeName() const override { return "Sprite"; }

    // Swaps the picture; the content size becomes the new picture's size.
    void setTexture(const std::string& file);
    void setPicture(Picture* picture);
    Picture* getPicture() const { return picture_.get(); }
    // Shows only this rectangle of the picture (pixels, origin at the picture's top-left).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }

    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Affine& world, float opacity) override;
    void dumpFields(nlohmann::json& out) const override;

    // The four corners in window points for a given world transform (bl, br, tl, tr).
    void quadVertices(const Affine& world, float opacity, struct Vertex out[4]) const;

private:
    RefPtr<Picture> picture_;
    Rect textureRect_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
};

}  // namespace engine
