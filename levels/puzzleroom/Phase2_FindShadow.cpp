/*
 * Lets the finger carry an object itself, with an unseen probe at the same point to test for its
 * shadow. The match is made during the move, not on release: snap ends the drag, so the touchUp
 * that follows finds nothing to do. A release without a match sends the object home instead.
 * Opacity doubles as state, since a placed object drops just below 255 and can no longer be
 * picked.
 */
#include "levels/puzzleroom/Phase2_FindShadow.h"

#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr Vec2 kHome[] = {{848, 275}, {624, 498}, {711, 641}, {157, 658}, {377, 596}};
constexpr Vec2 kShadowAt[] = {{150, 462}, {363, 435}, {274, 279}, {637, 320}, {863, 529}};
constexpr Vec2 kProbeStart{508, 438};
// Objects rest above the shadows, which are at 0, and a carried one goes above both.
constexpr int kCarriedZ = 5;
constexpr int kObjectZ = 2;
// Tags the flight home, so that an object on its way back cannot be caught mid-flight (its move
// would fight the finger and could leave a matched object at home).
constexpr int kFlightTag = 7;

}  // namespace

Phase2_FindShadow::~Phase2_FindShadow() = default;

Vec2 Phase2_FindShadow::home(int k) const { return designPoint(kHome[k - 1].x, kHome[k - 1].y); }

void Phase2_FindShadow::buildPuzzle() {
    for (int k = 1; k <= kObjects; ++k) {
        objects_[k - 1] = addToPanel(pictureName("P2_FindShadow_Obj%d.png", k), kHome[k - 1], kObjectZ);
        objects_[k - 1]->setTag(k);
        shadows_[k - 1] = addToPanel(pictureName("P2_FindShadow_Shadow%d.png", k), kShadowAt[k - 1], 0);
        shadows_[k - 1]->setTag(k);
    }
    probe_ = addToPanel("dot.png", kProbeStart);
    probe_->setScale(0.3f * horizontalFactor, 0.3f * verticalFactor);
    probe_->setVisible(false);
}

void Phase2_FindShadow::touchDown(Vec2 at) {
    for (int k = 1; k <= kObjects; ++k) {
        Sprite* object = objects_[k - 1];
        if (!object->getBoundingBox().containsPoint(at) || object->getOpacity() != 255) continue;
        if (object->getActionByTag(kFlightTag)) continue;
        engine::audio().playEffect("toolPick.mp3");
        dragging_ = true;
        selectedObject_ = k;
        return;
    }
}

void Phase2_FindShadow::touchMove(Vec2 at) {
    if (!dragging_) return;
    Sprite* object = objects_[selectedObject_ - 1];
    object->getParent()->reorderChild(object, kCarriedZ);
    object->setPosition(at);
    probe_->setPosition(at);
    // The probe's box is tested rather than the object's, so the finger itself has to reach the
    // shadow; brushing it with the object's edge is not enough.
    const engine::Rect probeBox = probe_->getBoundingBox();
    for (int k = 1; k <= kObjects; ++k) {
        if (shadows_[k - 1]->getTag() != selectedObject_ || !shadows_[k - 1]->getBoundingBox().intersectsRect(probeBox))
            continue;
        snap(k);
        return;
    }
}

void Phase2_FindShadow::snap(int k) {
    Sprite* object = objects_[selectedObject_ - 1];
    Sprite* shadow = shadows_[k - 1];
    engine::audio().playEffect("put sound.mp3");
    object->getParent()->reorderChild(object, kObjectZ);
    // Locks the object, as touchDown takes only 255. This also guards it during the move below,
    // which carries no flight tag.
    object->setOpacity(kPlacedOpacity);
    dragging_ = false;
    ++matched_;
    object->runAction(engine::EaseBackIn::create(engine::MoveTo::create(0.2f, shadow->getPosition())));
    // The fifth match waits 1.0 s here and showCompletePrtcl adds 0.6 s, so viewComplete runs
    // about 1.6 s after the match.
    if (matched_ == kObjects) scheduleOnce(&Phase2_FindShadow::showCompletePrtcl, 1.0f);
    smallBurst(shadow->getPosition(), 0.2f);
}

void Phase2_FindShadow::touchUp(Vec2) {
    if (!dragging_) return;
    Sprite* object = objects_[selectedObject_ - 1];
    engine::audio().playEffect("tool_fly_back.mp3");
    dragging_ = false;
    object->getParent()->reorderChild(object, kObjectZ);
    engine::Action* flight = engine::MoveTo::create(0.3f, home(selectedObject_));
    flight->setTag(kFlightTag);
    object->runAction(flight);
}

void Phase2_FindShadow::showCompletePrtcl(float) {
    bigBurst(0.2f);
    scheduleOnce(&PuzzleOverlay::viewComplete, 0.6f);
}
