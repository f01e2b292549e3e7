/*
 * Lays out a side panel of colour choosers, drawn either as brushes or as tubes, and answers which
 * one a point hits. All the sprites are made once in init(); showPage() then shows and hides them
 * through their scale alone. The panel keeps no current page or chosen colour: the caller passes
 * the page and kind in and acts on what chooserAt() and touches() return. Colours are numbered
 * from 1 throughout, with the arrays one lower.
 */
#include "levels/painting/ColourPanel.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/actions/easing.h"

using engine::Color3B;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr Color3B kPalette[ColourPanel::kColours] = {
    {255, 210, 0},  {253, 61, 138}, {40, 86, 219}, {97, 9, 187},   {0, 176, 75},
    {6, 255, 0},    {255, 54, 0},   {175, 200, 3}, {0, 186, 255},  {32, 160, 213},
    {0, 255, 96},   {216, 0, 255},  {255, 0, 78},  {255, 180, 0},  {97, 80, 255},
    {30, 18, 146},  {0, 255, 204},  {0, 0, 255},   {255, 0, 222},  {255, 0, 0},
};
// Place i of a page, design space: x 70, one of four heights.
constexpr float kPlaceX = 70;
constexpr float kPlaceY[ColourPanel::kPerPage] = {594, 474, 357, 231};
constexpr float kTubeShift = 13;  // window points to the left of the brush place
// Far enough left to start out of view; slideOut() returns the panel to this same x.
constexpr float kParked = -300;   // window points
constexpr uint8_t kLit = 255, kDimmed = 150;
}  // namespace

// `i` must be 1 to kColours. The 0 that chooserAt() returns for a miss would index outside the
// table.
Color3B ColourPanel::colour(int i) { return kPalette[size_t(i) - 1]; }

ColourPanel* ColourPanel::create(float horizontalFactor, float verticalFactor) {
    return make<ColourPanel>(horizontalFactor, verticalFactor);
}

ColourPanel::ColourPanel(float horizontalFactor, float verticalFactor) : h_(horizontalFactor), v_(verticalFactor) {}

bool ColourPanel::init() {
    if (!Layer::init()) return false;
    setPosition(kParked, 0);
    auto add = [this](const char* file, float x, float y) {
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(x * h_, y * v_);
        sprite->setScale(h_, v_);
        addChild(sprite, 0);
        return sprite;
    };
    add("P4_PannelFront.png", 73, 406);
    add("P4_PannelBack.png", 78, 406);
    prev_ = add("P4_PrevBtn.png", 72, 679);
    prev_->setOpacity(kDimmed);
    next_ = add("P4_NxtBtn.png", 72, 129);
    for (int i = 1; i <= kColours; ++i) {
        const float y = kPlaceY[(i - 1) % kPerPage];
        // The colour sprite is tinted and its untinted shade is added right after it, so the shade
        // draws on top. Example: colour 6 takes place (6 − 1) % 4 = 1, at height 474.
        brushes_[size_t(i) - 1] = add("P4_BrushColor.png", kPlaceX, y);
        brushes_[size_t(i) - 1]->setColor(colour(i));
        brushShades_[size_t(i) - 1] = add("P4_BrushShade.png", kPlaceX, y);
        if (i > kPerPage) {
            // Scale 0 hides a chooser and also shrinks its bounding box to a point, which is why
            // chooserAt() can search all colours without knowing the page.
            brushes_[size_t(i) - 1]->setScale(0);
            brushShades_[size_t(i) - 1]->setScale(0);
        }
    }
    for (int i = 1; i <= kColours; ++i) {
        const float y = kPlaceY[(i - 1) % kPerPage];
        for (auto [file, list] : {std::pair{"P4_TubeColor.png", &tubes_}, std::pair{"P4_TubeShade.png", &tubeShades_}}) {
            Sprite* sprite = add(file, kPlaceX, y);
            // Applied after add() has scaled the place, because the shift is in window points and
            // not in design units.
            sprite->setPositionX(sprite->getPositionX() - kTubeShift);
            sprite->setScale(0);
            (*list)[size_t(i) - 1] = sprite;
        }
        tubes_[size_t(i) - 1]->setColor(colour(i));
    }
    return true;
}

Sprite* ColourPanel::chooser(Choosers which, int i) const {
    return (which == Choosers::Brushes ? brushes_ : tubes_)[size_t(i) - 1];
}

Sprite* ColourPanel::shade(Choosers which, int i) const {
    return (which == Choosers::Brushes ? brushShades_ : tubeShades_)[size_t(i) - 1];
}

void ColourPanel::showPage(Choosers which, int page, bool hideOthers) {
    for (Choosers kind : {Choosers::Brushes, Choosers::Tubes}) {
        // The requested kind is always cleared before its page is shown; the other kind keeps its
        // present state unless hideOthers is set.
        if (kind != which && !hideOthers) continue;
        for (int i = 1; i <= kColours; ++i)
            for (Sprite* sprite : {chooser(kind, i), shade(kind, i)}) {
                sprite->stopAllActions();  // a pulse still running would grow it back
                sprite->setScale(0);
            }
    }
    prev_->setOpacity(kLit);
    next_->setOpacity(kLit);
    // Page 2 shows colours 9 to 12. The limits keep the index within 1 to kColours, so a page
    // outside the range shows no chooser at all.
    for (int i = std::max(1, kPerPage * page + 1); i <= kPerPage * page + kPerPage && i <= kColours; ++i) {
        chooser(which, i)->setScale(h_, v_);
        shade(which, i)->setScale(h_, v_);
    }
    if (page == 0) prev_->setOpacity(kDimmed);
    if (page == kPages - 1) next_->setOpacity(kDimmed);
}

int ColourPanel::chooserAt(Choosers which, Vec2 world) const {
    // Converting into the panel's own space keeps the test right while the panel is sliding.
    const Vec2 local = convertToNodeSpace(world);
    for (int i = 1; i <= kColours; ++i)
        if (chooser(which, i)->getBoundingBox().containsPoint(local)) return i;
    return 0;
}

// Opacity is not looked at, so a dimmed page button still reports a hit and the caller has to
// check for the first or last page.
bool ColourPanel::touches(Sprite* button, Vec2 world) const {
    return button->getBoundingBox().containsPoint(convertToNodeSpace(world));
}

// Meant for a chooser that is on show: the pulse ends at full scale, so a hidden one would appear.
// Colour and shade each get their own sequence and stay matched.
void ColourPanel::pulseChooser(Choosers which, int i) {
    for (Sprite* sprite : {chooser(which, i), shade(which, i)})
        sprite->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.2f, 0.8f * h_, 0.8f * v_), engine::ScaleTo::create(0.2f, h_, v_)}));
}

void ColourPanel::slideIn(float delay, float seconds) {
    // The back easing carries the panel slightly past x = 0 before it settles; on the way out it
    // first draws back to the right, then leaves.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::EaseBackOut::create(engine::MoveTo::create(seconds, {0, 0}))}));
}

void ColourPanel::slideOut(float delay, float seconds) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::EaseBackIn::create(engine::MoveTo::create(seconds, {kParked, 0}))}));
}
