/*
 * Turns a percentage into the visible part of a sprite's picture. revealedFraction works out that
 * part as fractions of the content size, and quadVertices applies the same fractions to both the
 * node's area and the texture rectangle, so the picture is uncovered rather than stretched. The
 * actions at the end drive setPercentage over time.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/actions/actions.h"
#include "engine/core/renderer.h"
#include "engine/ui/quad.h"

namespace engine {

namespace {
// NaN is tested first because std::clamp would hand it back unchanged.
float clampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    ProgressBar* bar = make<ProgressBar>();
    bar->sprite_ = sprite;
    // Copied once: resizing the sprite later does not resize the bar.
    bar->setContentSize(sprite->getContentSize());
    return bar;
}

ProgressBar* ProgressBar::create(const std::string& file) { return create(Sprite::create(file)); }

ProgressBar::ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }

void ProgressBar::setMidpoint(Vec2 midpoint) { midpoint_ = {clampUnit(midpoint.x), clampUnit(midpoint.y)}; }

void ProgressBar::setBarChangeRate(Vec2 rate) { rate_ = {clampUnit(rate.x), clampUnit(rate.y)}; }

void ProgressBar::setPercentage(float percent) {
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

Rect ProgressBar::revealedFraction() const {
    const float shown = percent_ / 100.0f;
    // Per axis: an axis that does not follow the percentage shows whole; one that does shows
    // `shown` of it, centred on the midpoint and pushed back inside [0, 1] at the edges.
    auto span = [shown](float mid, float rate, float& lo, float& hi) {
        // A rate of 0 gives 1 at any percentage and a rate of 1 gives `shown`; a rate of 0.5 at
        // 50% gives 0.75.
        const float extent = (1.0f - rate) + rate * shown;
        lo = mid - extent * 0.5f;
        hi = mid + extent * 0.5f;
        // Shifts the span without shrinking it, so hi must move before lo is reset. Midpoint 0 at
        // 25% starts as -0.125..0.125 and ends as 0..0.25.
        if (lo < 0) { hi -= lo; lo = 0; }
        if (hi > 1) { lo -= hi - 1; hi = 1; }
        // Rounding in the shift above can leave lo a hair below zero.
        lo = std::max(lo, 0.0f);
    };
    float x0, x1, y0, y1;
    span(midpoint_.x, rate_.x, x0, x1);
    span(midpoint_.y, rate_.y, y0, y1);
    Rect r(x0, y0, x1 - x0, y1 - y0);
    return r.empty() ? Rect() : r;
}

bool ProgressBar::quadVertices(const Affine& world, float opacity, Vertex out[4]) const {
    if (!sprite_ || !sprite_->getPicture()) return false;
    const Rect f = revealedFraction();
    if (f.empty()) return false;
    const Size size = getContentSize();
    const Picture* picture = sprite_->getPicture();
    // The sprite's texture rectangle in uv units (v from the top row).
    Rect tex = sprite_->getTextureRect();
    // An empty texture rectangle stands for the whole picture.
    if (tex.empty()) tex = Rect(0, 0, float(picture->width()), float(picture->height()));
    // At least 1, as both are divisors below.
    const float pw = float(std::max(1, picture->width())), ph = float(std::max(1, picture->height()));
    const float u0 = tex.minX() / pw, du = tex.size.width / pw;
    const float v0 = tex.minY() / ph, dv = tex.size.height / ph;
    // Fractions count upwards from the bottom; v counts downwards from the top.
    const Rect uv(u0 + f.minX() * du, v0 + (1.0f - f.maxY()) * dv, f.size.width * du, f.size.height * dv);
    const Rect area(f.minX() * size.width, f.minY() * size.height, f.size.width * size.width,
                    f.size.height * size.height);
    const Color3B c = getColor();
    // The node colour goes in as the base colour, with white as the tint, so that it is not
    // applied twice.
    writeQuad(world, area, uv, tintedColor({c.r, c.g, c.b, 255}, Color3B::white(), opacity), out);
    return true;
}

void ProgressBar::draw(Renderer& renderer, const Affine& world, float opacity) {
    Vertex quad[4];
    if (quadVertices(world, opacity, quad)) renderer.drawQuads(sprite_->getPicture(), blend_, quad, 1);
}

void ProgressBar::dumpFields(nlohmann::json& out) const { out["percent"] = percent_; }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return makeAction<ProgressFromTo>(duration, fromPercent, toPercent);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null for any other kind of node, which turns update into a no-op.
    bar_ = dynamic_cast<ProgressBar*>(target);
}

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.5 sets 50.
    if (bar_ && target_) bar_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float percent) { return makeAction<ProgressTo>(duration, percent); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Must follow the base call, which sets bar_. The start is read again on every run, replacing
    // the 0 given by the constructor.
    if (bar_) from_ = bar_->getPercentage();
}

}  // namespace engine
