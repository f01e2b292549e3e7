/*
 * Plays a jigsaw whose pieces do not travel with the finger: each waits invisibly at its solved
 * spot while a thumbnail from a queue is dragged over it. After an opening in which the pieces fly
 * into a basket, the thumbnails unfold and only the head of the queue can be dragged. Its tag
 * names the piece it fits; on a match placePiece reveals that piece, and showNextThumb advances
 * current_ and shifts the column. After the last piece the whole picture replaces the pieces and
 * the overlay closes.
 */
#include "levels/puzzleroom/Phase2_Jigsaw.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/ui/label.h"

using engine::Sprite;
using engine::Vec2;

namespace {
// Piece centres in the solved picture; pieces 1 to 4 are the top row.
constexpr Vec2 kTargetAt[Phase2_Jigsaw::kPieces] = {
    {350, 634}, {500, 610}, {685, 635}, {870, 611}, {317, 496}, {501, 499}, {685, 499}, {838, 497},
    {351, 359}, {502, 361}, {687, 361}, {871, 360}, {318, 245}, {502, 221}, {686, 246}, {838, 221},
};
// The thumbnail column, top to bottom.
constexpr Vec2 kPlaceAt[Phase2_Jigsaw::kPlaces] = {{142, 552}, {143, 440}, {143, 338}, {142, 213}};
// Where the next thumbnail waits, flat, before it slides into the fourth place.
constexpr Vec2 kQueueStart{142, 190};
constexpr Vec2 kPictureAt{595, 428};
constexpr Vec2 kBasketAt{140, 202};
constexpr Vec2 kBasketMouth{147, 205};
constexpr float kBasketOffstage = 1000;  // window points left of its place, not scaled
constexpr uint8_t kGuideOpacity = 100;
// Thumbnails behind the head stay at this opacity; touchDown accepts only 255, so the dimming also
// locks them.
constexpr uint8_t kWaitingOpacity = 170;
constexpr uint8_t kHintOpacity = 150;
constexpr float kShrunkSide = 100;  // design points taken off a piece's size for its drop rectangle
// Tags a thumbnail's slide (up the column, or back to the top after a miss): a thumbnail on its
// way cannot be caught, as its move would fight the finger.
constexpr int kFlightTag = 7;
}  // namespace

Phase2_Jigsaw::~Phase2_Jigsaw() = default;

void Phase2_Jigsaw::chooseCategory() { whichJigsawCategory = engine::random::uniformInt(1, 3); }

void Phase2_Jigsaw::buildPuzzle() {
    current_ = 1;
    for (int k = 1; k <= kPieces; ++k) targets_[k - 1] = designPoint(kTargetAt[k - 1].x, kTargetAt[k - 1].y);
    for (int p = 1; p <= kPlaces; ++p) places_[p - 1] = designPoint(kPlaceAt[p - 1].x, kPlaceAt[p - 1].y);

    picture_ = addToPanel(pictureName("P2_JigsawFullImage%d.png", whichJigsawCategory), kPictureAt);
    picture_->setOpacity(kGuideOpacity);

    basket_ = addToPanel("Phase2_Basket.png", kBasketAt);
    const Vec2 basketHome = basket_->getPosition();
    basket_->setPositionX(basketHome.x - kBasketOffstage);
    // Arrives after 0.8 + 1.0 = 1.8 s, just when entryEffect starts to send the pieces into it.
    basket_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.8f), engine::EaseBackOut::create(engine::MoveTo::create(1.0f, basketHome))}));

    for (int i = 1; i <= kPieces; ++i) {
        Sprite* piece = addToPanel(pictureName("P2_JigsawUse%d_%d.png", whichJigsawCategory, i), kTargetAt[i - 1]);
        piece->setTag(i);
        pieces_[i - 1] = piece;
        Sprite* thumbnail = addToPanel(pictureName("P2_JigsawThumb%d_%d.png", whichJigsawCategory, i), kPlaceAt[std::min(i, kPlaces) - 1], 5);
        // Zero height keeps the thumbnails folded until showPannelItems opens the first four; the
        // others are parked and unfold one by one in showNextThumb.
        thumbnail->setScale(horizontalFactor, 0);
        thumbnail->setOpacity(kWaitingOpacity);
        if (i > kPlaces) thumbnail->setPosition(kParked);
        thumbnails_[i - 1] = thumbnail;
    }
    thumbnails_[0]->setOpacity(255);

    auto addLabel = [this](const char* text, float x) {
        engine::Label* label = engine::Label::create(text, "Marker Felt.ttf", 40);
        label->setTextColor({11, 73, 83, 255});
        label->setPosition(designPoint(x, 661));
        setDesignScale(label);
        panel()->addChild(label);
        return label;
    };
    counter_ = addLabel("0", 109);
    total_ = addLabel("/16", 156);

    scheduleOnce(&Phase2_Jigsaw::entryEffect, 1.8f);
    Random_number(kPieces, 0);
}

// Draws every entry not settled yet, then unsettles the later of any two equal entries and
// draws again, until no two are equal.
void Phase2_Jigsaw::Random_number(int count, int) {
    // The clamp keeps the loop finite as well as inside the arrays: only 16 different values can
    // be drawn, so 17 distinct entries could never be found.
    count = std::clamp(count, 0, kPieces);
    do {
        duplicateSeen_ = false;
        duplicateCount_ = 0;
        for (int i = 1; i <= count; ++i) {
            // The low four bits plus one give 1 to 16. If the first three entries draw 5, 9, 5,
            // the third is cleared below and drawn again in the next pass, while 5 and 9 stay.
            lastDraw_ = (std::rand() & 15) + 1;
            if (filled_[i - 1]) continue;
            filled_[i - 1] = true;
            permutation_[i - 1] = lastDraw_;
        }
        for (int i = 1; i <= count; ++i) {
            for (int j = 1; j < i; ++j) {
                if (permutation_[i - 1] != permutation_[j - 1]) continue;
                permutation_[i - 1] = 0;
                filled_[i - 1] = false;
                duplicateSeen_ = true;
                ++duplicateCount_;
                break;
            }
        }
    } while (duplicateCount_ != 0);
    // Picture and tag have to change together, as the tag decides which piece the thumbnail fits.
    // With 7 in permutation_[0], the first thumbnail shows picture 7 and goes only on piece 7.
    for (int i = 1; i <= count; ++i) {
        thumbnails_[i - 1]->setTexture(pictureName("P2_JigsawThumb%d_%d.png", whichJigsawCategory, permutation_[i - 1]));
        thumbnails_[i - 1]->setTag(permutation_[i - 1]);
    }
}

// Piece k starts after about 0.1 × k s, so the sixteenth sets off at 1.6 s and reaches the basket
// at 2.1 s. The loop leaves d at about 1.7: the basket waits until 2.7 s and is gone at 3.7 s, the
// moment for which showPannelItems is scheduled.
void Phase2_Jigsaw::entryEffect(float) {
    float d = 0.1f;
    const Vec2 mouth = designPoint(kBasketMouth.x, kBasketMouth.y);
    for (int k = 1; k <= kPieces; ++k, d += 0.1f) {
        Sprite* piece = pieces_[k - 1];
        const Vec2 target = targets_[k - 1];
        piece->runAction(engine::Sequence::create(
            {engine::DelayTime::create(d),
             engine::Spawn::create({engine::MoveTo::create(0.5f, mouth), engine::ScaleTo::create(0.5f, 0),
                                    engine::RotateTo::create(0.5f, 720)}),
             engine::CallFunc::create([this, piece, target] {
                 // Hidden by opacity alone, the piece returns to its solved spot, where dropRect
                 // reads its position. Later touches need only change the opacity: a hint in
                 // touchDown, 0 again in touchUp, 255 in placePiece.
                 piece->setOpacity(0);
                 piece->setPosition(target);
                 setDesignScale(piece);
                 piece->setRotation(0);
             })}));
    }
    const Vec2 offstage = designPoint(kBasketAt.x, kBasketAt.y) - Vec2{kBasketOffstage, 0};
    basket_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(d + 1.0f), engine::EaseBackIn::create(engine::MoveTo::create(1.0f, offstage))}));
    scheduleOnce(&Phase2_Jigsaw::showPannelItems, d + 2.0f);
}

void Phase2_Jigsaw::showPannelItems(float) {
    for (int i = 1; i <= kPlaces; ++i)
        thumbnails_[i - 1]->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.6f, horizontalFactor, verticalFactor)));
}

engine::Rect Phase2_Jigsaw::dropRect(int k) const {
    const Sprite* piece = pieces_[k - 1];
    const engine::Size size = piece->getContentSize();
    // With a factor of 1, a 180-point side shrinks to 80, while a 90-point side would give -10 and
    // falls back to 90 below.
    float w = size.width - kShrunkSide * horizontalFactor;
    float h = size.height - kShrunkSide * verticalFactor;
    // A piece smaller than that (the placeholder of a missing picture) keeps its own size, so
    // that it can still be placed.
    if (w <= 0) w = size.width * horizontalFactor;
    if (h <= 0) h = size.height * verticalFactor;
    return {piece->getPositionX(), piece->getPositionY(), w, h};
}

// --- input ---

void Phase2_Jigsaw::touchDown(Vec2 at) {
    // After the last piece current_ is 17, past the end of the queue, while the overlay stays open
    // for the closing burst.
    if (current_ > kPieces) return;
    Sprite* thumbnail = head();
    if (!thumbnail->getBoundingBox().containsPoint(at) || !thumbnail->isVisible() || thumbnail->getOpacity() != 255)
        return;
    if (thumbnail->getActionByTag(kFlightTag)) return;
    engine::audio().playEffect("toolPick.mp3");
    pieces_[thumbnail->getTag() - 1]->setOpacity(kHintOpacity);
    dragging_ = true;
}

// The piece is placed while the finger is still down, as soon as the thumbnail overlaps its spot.
void Phase2_Jigsaw::touchMove(Vec2 at) {
    if (!dragging_) return;
    Sprite* thumbnail = head();
    thumbnail->setPosition(at);
    const engine::Rect box = thumbnail->getBoundingBox();
    for (int k = 1; k <= kPieces; ++k) {
        if (!box.intersectsRect(dropRect(k)) || pieces_[k - 1]->getTag() != thumbnail->getTag()) continue;
        placePiece(k);
        return;
    }
}

void Phase2_Jigsaw::placePiece(int k) {
    Sprite* piece = pieces_[k - 1];
    engine::audio().playEffect("put sound.mp3");
    // Has to come before showNextThumb, which advances current_: the third piece placed shows 3.
    counter_->setString(std::to_string(current_));
    dragging_ = false;
    piece->setScale(0);
    piece->setOpacity(255);
    piece->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.4f, horizontalFactor, verticalFactor)));
    head()->setVisible(false);
    smallBurst(piece->getPosition(), 0.4f);
    showNextThumb();
}

void Phase2_Jigsaw::touchUp(Vec2) {
    if (!dragging_) return;
    Sprite* thumbnail = head();
    pieces_[thumbnail->getTag() - 1]->setOpacity(0);
    dragging_ = false;
    engine::audio().playEffect("tool_fly_back.mp3");
    thumbnail->stopAllActions();
    engine::Action* flight = engine::EaseBackIn::create(engine::MoveTo::create(0.3f, places_[0]));
    flight->setTag(kFlightTag);
    thumbnail->runAction(flight);
}

// --- the queue ---

void Phase2_Jigsaw::moveToPlace(int i, int p) {
    engine::Action* slide = engine::MoveTo::create(0.5f, places_[p - 1]);
    slide->setTag(kFlightTag);
    thumbnails_[i - 1]->runAction(slide);
}

void Phase2_Jigsaw::showNextThumb() {
    // n is the number of pieces placed so far. For n = 1, thumbnail 5 is set below the column, 2
    // to 5 slide into places 1 to 4, and 5 unfolds on the way. From n = 13 on, last stays at 16
    // and no newcomer is fetched: thumbnails 14 to 16 then fill places 1 to 3.
    const int n = current_++;
    if (n >= kPieces) {
        for (Sprite* piece : pieces_) piece->setVisible(false);
        picture_->setOpacity(255);
        bigBurst(1.0f);
        scheduleOnce(&PuzzleOverlay::viewComplete, 1.4f);
        return;
    }
    const int last = std::min(n + kPlaces, kPieces);
    if (last == n + kPlaces) thumbnails_[last - 1]->setPosition(designPoint(kQueueStart.x, kQueueStart.y));
    // Index n is thumbnail n + 1, the new head. The tag on its slide still keeps it from being
    // caught for 0.5 s.
    thumbnails_[n]->setOpacity(255);
    for (int i = n + 1; i <= last; ++i) moveToPlace(i, i - n);
    if (last == n + kPlaces)
        thumbnails_[last - 1]->runAction(engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor));
}
