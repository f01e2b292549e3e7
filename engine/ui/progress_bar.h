#pragma once
// A bar progress sprite: shows the part of a picture revealed by a percentage, growing from a
// midpoint along a change-rate direction. Plus the actions that animate the percentage.
#include <string>

#include "engine/actions/action.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    // Shows the sprite's picture (and its texture rectangle); the sprite itself is not added
    // to the scene. Null for a null sprite.
    static ProgressBar* create(Sprite* sprite);
    // From a content file name or full path (a missing file shows the placeholder).
    static ProgressBar* create(const std::string& file);

    ProgressBar();
    const char* typeName() const override { return "ProgressBar"; }

    Sprite* getSprite() const { return sprite_.get(); }
    // The point the bar grows from, as a fraction of the content size ((0, 0) bottom-left).
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    // How much each axis depends on the percentage, 0..1 per axis: (1, 0) grows horizontally
    // only (the full height shows at any percentage), (1, 1) grows both ways.
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    // 0..100; values outside are clamped (NaN counts as 0).
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }

    // The revealed rectangle as fractions of the content size, origin bottom-left; empty when
    // nothing shows.
    Rect revealedFraction() const;

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Affine& world, float opacity) override;
    void dumpFields(nlohmann::json& out) const override;
    // The quad drawn for a world transform (bl, br, tl, tr); false when nothing shows.
    bool quadVertices(const Affine& world, float opacity, struct Vertex out[4]) const;

private:
    RefPtr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percent_ = 0;
    BlendFunc blend_ = BlendFunc::premultiplied();
};

// Moves a progress bar's percentage to a value; on any other node it does nothing.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), from_(from), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressBar* bar_ = nullptr;
    float from_, to_;
};

// Reads the start from the bar when it starts.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo(float duration, float percent) : ProgressFromTo(duration, 0, percent) {}
    void startWithTarget(Node* target) override;
};

}  // namespace engine
