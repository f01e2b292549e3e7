// The turtle's shell step: the jigsaw page where the five pieces of the broken shell are put
// back, and the mended shell dragged back onto the turtle.
#include <string>

#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/layer.h"
#include "levels/pets/Phase7_TurtleView.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr Vec2 kThumbPlace[] = {{96, 604}, {95, 503}, {95, 413}, {90, 329}, {92, 223}};
constexpr Vec2 kPiecePlace[] = {{669, 328}, {803, 413}, {628, 493}, {468, 349}, {420, 438}};
constexpr Vec2 kLooseShellHome{797, 284};

}  // namespace

Vec2 Phase7_TurtleView::thumbPlace(int k) const { return design(kThumbPlace[k - 1]); }
Vec2 Phase7_TurtleView::piecePlace(int k) const { return design(kPiecePlace[k - 1]); }

// An open page is at scale exactly 1; closed, it is at 0.
bool Phase7_TurtleView::jigsawOpen() const { return jigsaw_->getScaleX() == 1; }

Vec2 Phase7_TurtleView::inJigsaw(Vec2 at) const { return jigsaw_->convertToNodeSpace(convertToWorldSpace(at)); }

void Phase7_TurtleView::buildJigsaw() {
    jigsaw_ = engine::Layer::create();
    jigsaw_->setScale(0);
    addChild(jigsaw_, 10);
    addSprite("CV_TransparentBG.png", 512, 384, 0, jigsaw_);
    addSprite("Phase7_JigsawPopup.png", 581, 420, 0, jigsaw_);
    addSprite("Phase7_JigsawPannel.png", 93, 406, 0, jigsaw_);
    addSprite("Phase7_JigsawCoverShadow.png", 588, 398, 0, jigsaw_);
    for (int k = 1; k <= kPieces; ++k) {
        thumbs_[size_t(k)] = addSprite(numberedFile("Phase7_TurtleJigsawThumb", k), kThumbPlace[k - 1].x, kThumbPlace[k - 1].y, 0, jigsaw_);
        thumbs_[size_t(k)]->setVisible(false);
        pieces_[size_t(k)] = addSprite(numberedFile("Phase7_TurtleJigsawUse", k), kPiecePlace[k - 1].x, kPiecePlace[k - 1].y, 0, jigsaw_);
    }
}

// The page grows in showing the shell whole; its pieces then fly apart to the panel, where
// the thumbs appear in their place.
void Phase7_TurtleView::openJigsaw() {
    const float h = horizontalFactor, v = verticalFactor;
    jigsaw_->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1)));
    for (int k = 1; k <= kPieces; ++k) {
        pieces_[size_t(k)]->runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.0f),
             engine::Spawn::create({engine::MoveTo::create(0.5f, thumbPlace(k)), engine::ScaleTo::create(0.5f, 0.5f * h, 0.5f * v)}),
             engine::Hide::create(), engine::Place::create(piecePlace(k)), engine::ScaleTo::create(0, h, v)}));
        thumbs_[size_t(k)]->runAction(engine::Sequence::create({engine::DelayTime::create(1.5f), engine::Show::create()}));
    }
}

// A thumb is taken only once it shows on the panel: while the pieces fly there, nothing is.
bool Phase7_TurtleView::pickThumbAt(Vec2 at) {
    const Vec2 local = inJigsaw(at);
    for (int k = 1; k <= kPieces; ++k) {
        Sprite* thumb = thumbs_[size_t(k)];
        if (!thumb->isVisible() || !thumb->getBoundingBox().containsPoint(local)) continue;
        engine::audio().playEffect("toolPick.mp3");
        selectedPiece_ = k;
        holding_ = Holding::Piece;
        dragging_ = true;
        return true;
    }
    return false;
}

// Only the piece taken in this touch moves, and only its own place takes it.
void Phase7_TurtleView::carryPiece(Vec2 finger) {
    const int k = selectedPiece_;
    Sprite* thumb = thumbs_[size_t(k)];
    Sprite* piece = pieces_[size_t(k)];
    thumb->setPosition(inJigsaw(finger));
    if (!thumb->getBoundingBox().intersectsRect(piece->getBoundingBox())) return;
    dragging_ = false;
    holding_ = Holding::Nothing;
    ++piecesPlaced_;
    const float h = horizontalFactor, v = verticalFactor;
    thumb->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::RotateBy::create(0.5f, 360), engine::MoveTo::create(0.5f, piecePlace(k)),
                                engine::ScaleTo::create(0.5f, 1.5f * h, 1.5f * v)}),
         engine::ScaleTo::create(0, 0)}));
    piece->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::ScaleTo::create(0, h, v), engine::Show::create()}));
    smallBurst(convertToNodeSpace(jigsaw_->convertToWorldSpace(piecePlace(k))), 0.6f);
    if (piecesPlaced_ < kPieces) return;
    // The shell is whole: the page closes and the mended shell waits to be carried over.
    jigsaw_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.5f), engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0))}));
    shellDamage_->setVisible(false);
    bounceArrow(looseShellArrow_, looseShell_->getPosition(), 2.0f);
}

void Phase7_TurtleView::releasePiece() {
    engine::audio().playEffect("tool_fly_back.mp3");
    thumbs_[size_t(selectedPiece_)]->runAction(engine::MoveTo::create(0.3f, thumbPlace(selectedPiece_)));
}

// The mended shell can be taken once the jigsaw is done and until it sits on the turtle.
bool Phase7_TurtleView::pickLooseShellAt(Vec2 at) {
    if (shellDamage_->isVisible() || !looseShell_->isVisible() || shellOnTurtle_->isVisible()) return false;
    if (!looseShell_->getBoundingBox().containsPoint(at)) return false;
    hideHint();
    bounceArrow(shellTargetArrow_, shellOnTurtle_->getPosition());
    engine::audio().playEffect("toolPick.mp3");
    dragging_ = true;
    holding_ = Holding::Shell;
    return true;
}

void Phase7_TurtleView::carryShell(Vec2 finger) {
    looseShell_->setPosition(finger);
    if (!looseShell_->getBoundingBox().intersectsRect(shellOnTurtle_->getBoundingBox())) return;
    hideHint();
    looseShell_->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.3f, looseShell_->getPosition()), engine::ScaleTo::create(0, 0), engine::Hide::create()}));
    shellOnTurtle_->setVisible(true);
    shellOnTurtle_->setScale(0);
    shellOnTurtle_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.3f, horizontalFactor, verticalFactor)}));
    smallBurst(body_->getPosition(), 0.6f);
    finishStep();
    scheduleOnce(&Phase7_CareFrame::happyExpression, 0.5f);
    dragging_ = false;
    holding_ = Holding::Nothing;
}

// A shell let go away from the turtle flies back beside it.
void Phase7_TurtleView::releaseShell() {
    hideHint();
    bounceArrow(looseShellArrow_, looseShell_->getPosition(), 0.5f);
    engine::audio().playEffect("tool_fly_back.mp3");
    looseShell_->runAction(engine::MoveTo::create(0.5f, design(kLooseShellHome)));
}
