// The memory book's time-table page: a 5 × 5 table of subject pictures with six of them left
// blank, and the six loose pictures to drag back into their cells. Each opening deals anew.
#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr float kColumnX[] = {403, 527, 650, 768, 885};
constexpr float kRowY[] = {512, 446, 383, 316, 254};
// The picture number of each cell, row by row.
constexpr int kPeriodOfCell[Phase5_SchoolMemoryBook::kCells + 1] = {
    0, 1, 6, 2, 3, 4, 6, 2, 5, 1, 3, 5, 4, 3, 6, 1, 3, 1, 5, 4, 6, 4, 2, 6, 5, 3};
constexpr Vec2 kPaletteHome[] = {{}, {137, 571}, {137, 499}, {137, 427}, {137, 356}, {137, 284}, {137, 210}};
// The cells left blank by each of the two deals, for pieces 1..6.
constexpr int kBlankCells[2][Phase5_SchoolMemoryBook::kPieces] = {{1, 3, 8, 12, 14, 16}, {11, 13, 2, 9, 21, 7}};

constexpr uint8_t kBlank = 150;
constexpr uint8_t kFilled = 255;
constexpr uint8_t kTakesPieces = 250;  // a cell below this opacity waits for its piece
constexpr float kOpenFor = 0.5f;
constexpr float kDealAfter = 0.5f;

std::string period(int picture) { return "CRV_Period" + std::to_string(picture) + ".png"; }
}  // namespace

int Phase5_SchoolMemoryBook::periodOfCell(int i) { return i >= 1 && i <= kCells ? kPeriodOfCell[i] : 0; }

void Phase5_SchoolMemoryBook::buildTimeTablePage() {
    timeTableLayer_ = engine::Layer::create();
    timeTableLayer_->setScale(0);
    addChild(timeTableLayer_, 10);
    addSprite("CV_TransparentBG.png", 512, 384, 0, timeTableLayer_);
    addSprite("Phase2_Jigsaw_Bg.png", 511, 423, 0, timeTableLayer_);
    addSprite("Phase5_TimeTableBord.png", 594, 427, 0, timeTableLayer_);
    for (int i = 1; i <= kCells; ++i) {
        const int r = (i - 1) / 5, c = (i - 1) % 5;
        cells_[size_t(i)] = addSprite(period(kPeriodOfCell[i]), kColumnX[c], kRowY[r], 0, timeTableLayer_);
    }
    for (int k = 1; k <= kPieces; ++k) {
        pieceHomes_[size_t(k)] = designPoint(kPaletteHome[k].x, kPaletteHome[k].y);
        pieces_[size_t(k)] = addSprite(period(6), kPaletteHome[k].x, kPaletteHome[k].y, 0, timeTableLayer_);
    }
}

// Box 3. Touching it again while the page still grows starts the opening over and deals again.
// While the photo page is on its way in (or out) it waits: two pages at once would hide one
// under the other.
void Phase5_SchoolMemoryBook::openTimeTable() {
    if (photoLayer_->getScale() != 0) return;
    timeTableLayer_->stopAllActions();
    timeTableLayer_->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kOpenFor, 1.0f)));
    scheduleOnce(&Phase5_SchoolMemoryBook::rndmPeriodGen, kDealAfter);
}

void Phase5_SchoolMemoryBook::rndmPeriodGen(float) {
    piecesPlaced_ = 0;
    selectedPiece_ = 0;
    for (int k = 1; k <= kPieces; ++k) setDesignScale(pieces_[size_t(k)]);
    for (int i = 1; i <= kCells; ++i) cells_[size_t(i)]->setOpacity(kFilled);

    const int variant = engine::random::uniformInt(1, 2);
    for (int k = 1; k <= kPieces; ++k) {
        const int i = kBlankCells[variant - 1][k - 1];
        blankCells_[size_t(k)] = i;
        Sprite* cell = cells_[size_t(i)];
        cell->setOpacity(kBlank);
        cell->setTag(i);
        Sprite* piece = pieces_[size_t(k)];
        piece->stopAllActions();
        piece->setTexture(period(kPeriodOfCell[i]));
        piece->setTag(i);
        piece->setPosition(cell->getPosition());
        piece->runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.0f),
             engine::EaseBackOut::create(engine::MoveTo::create(0.5f, pieceHomes_[size_t(k)]))}));
    }
    scheduleOnce(&Phase5_SchoolMemoryBook::arrangeTimeTableVocal, 0.5f);
}

void Phase5_SchoolMemoryBook::arrangeTimeTableVocal(float) {
    engine::audio().playEffect("Arrange the subjects in the time table.mp3");
}

void Phase5_SchoolMemoryBook::touchTimeTable(Vec2 at) {
    const Vec2 local = timeTableLayer_->convertToNodeSpace(convertToWorldSpace(at));
    for (int k = 1; k <= kPieces; ++k) {
        if (!pieces_[size_t(k)]->getBoundingBox().containsPoint(local)) continue;
        engine::audio().playEffect("buttons.mp3");
        selectedPiece_ = k;
        return;
    }
}

void Phase5_SchoolMemoryBook::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || selectedPiece_ == 0 || isPopup || isPhase5DrawingViewOpen) return;
    if (timeTableLayer_->getScale() != 1) return;
    Sprite* piece = pieces_[size_t(selectedPiece_)];
    // The finger wins over a flight home still under way.
    piece->stopAllActions();
    piece->setPosition(timeTableLayer_->convertToNodeSpace(touches[0]->getLocation()));
    dropPieceOnCells(piece);
}

void Phase5_SchoolMemoryBook::dropPieceOnCells(Sprite* piece) {
    const engine::Rect box = piece->getBoundingBox();
    for (int i = 1; i <= kCells; ++i) {
        Sprite* cell = cells_[size_t(i)];
        if (!cell->getBoundingBox().intersectsRect(box) || cell->getOpacity() >= kTakesPieces || cell->getTag() != piece->getTag())
            continue;
        engine::audio().playEffect("put sound.mp3");
        cell->setTag(0);
        piece->setPosition(cell->getPosition());
        piece->setScale(0);
        cell->setOpacity(kFilled);
        ++piecesPlaced_;
        selectedPiece_ = 0;
        if (piecesPlaced_ == kPieces) {
            timeTableLayer_->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0)));
            engine::audio().playEffect("pop_up_close.mp3");
        }
        return;
    }
}

// The selection is kept: a later drag that starts anywhere on the page moves the same piece.
void Phase5_SchoolMemoryBook::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || selectedPiece_ == 0 || isPopup || isPhase5DrawingViewOpen) return;
    if (timeTableLayer_->getScale() != 1) return;
    Sprite* piece = pieces_[size_t(selectedPiece_)];
    piece->runAction(engine::EaseBackIn::create(engine::MoveTo::create(0.3f, pieceHomes_[size_t(selectedPiece_)])));
}
