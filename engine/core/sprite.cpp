/*
 * Turns a picture, or a rectangle of it, into one textured quad. Setting a picture resets the
 * texture rectangle to the full picture, which in turn sets the content size, so a custom
 * rectangle has to be set after the picture. At draw time the content size gives the corners, the
 * rectangle gives the texture coordinates, and the colour and opacity go into the vertices.
 */
#include "engine/core/sprite.h"

#include <nlohmann/json.hpp>

#include "engine/core/renderer.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = make<Sprite>();
    s->setTexture(file);
    return s;
}

Sprite* Sprite::createWithPicture(Picture* picture) {
    Sprite* s = make<Sprite>();
    s->setPicture(picture);
    return s;
}

Sprite* Sprite::create() { return make<Sprite>(); }

void Sprite::setTexture(const std::string& file) {
    // This local reference holds the picture until setPicture has stored its own.
    RefPtr<Picture> p = PictureCache::instance().load(file);
    setPicture(p.get());
}

void Sprite::setPicture(Picture* picture) {
    // The new picture is retained before the old one is released, so passing the current picture
    // again doesn't destroy it.
    picture_ = picture;
    if (picture) setTextureRect({0, 0, float(picture->width()), float(picture->height())});
    else setTextureRect({});
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::quadVertices(const Affine& world, float opacity, Vertex out[4]) const {
    const float w = getContentSize().width, h = getContentSize().height;
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (picture_ && picture_->width() > 0 && picture_->height() > 0) {
        const float pw = float(picture_->width()), ph = float(picture_->height());
        // Pixels become fractions of the picture: on a 100-pixel-wide picture, a rectangle from x
        // 25 to 75 gives u 0.25 to 0.75.
        u0 = textureRect_.minX() / pw;
        u1 = textureRect_.maxX() / pw;
        // v runs from the picture's top row: the quad's top edge shows the rect's top.
        v0 = textureRect_.minY() / ph;
        v1 = textureRect_.maxY() / ph;
    }
    // Flipping swaps only texture coordinates, so the corners and the content size stay as they
    // are.
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);
    // Corner order bl, br, tl, tr: bottom edge shows v1 (the rect's bottom row), top shows v0.
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v1, v1, v0, v0};
    const Color3B c = getColor();
    const float a = opacity;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(corners[i]);
        out[i].x = p.x;
        out[i].y = p.y;
        out[i].u = us[i];
        out[i].v = vs[i];
        // Colours are premultiplied and rounded to nearest: red 200 at opacity 0.5 is stored as
        // 100. Nothing clamps here, so opacity must lie within 0 to 1.
        out[i].r = uint8_t(c.r * a + 0.5f);
        out[i].g = uint8_t(c.g * a + 0.5f);
        out[i].b = uint8_t(c.b * a + 0.5f);
        out[i].a = uint8_t(255 * a + 0.5f);
    }
}

void Sprite::draw(Renderer& renderer, const Affine& world, float opacity) {
    if (!picture_ || opacity <= 0) return;
    Vertex quad[4];
    quadVertices(world, opacity, quad);
    renderer.drawQuads(picture_.get(), blend_, quad, 1);
}

void Sprite::dumpFields(nlohmann::json& out) const {
    out["picture"] = picture_ ? picture_->fileName() : std::string();
}

}  // namespace engine
