// The memory book's boxes 1 and 2: a puzzle overlay drawn at random, and the drawing pad with
// its drawing pasted back into the box.
#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/core/random.h"
#include "levels/memorybook/Phase5_DrawingView.h"
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"
#include "levels/puzzleroom/Phase2_CountNumber.h"
#include "levels/puzzleroom/Phase2_FindShadow.h"
#include "levels/puzzleroom/Phase2_Jigsaw.h"
#include "levels/puzzleroom/Phase2_SpotTheDiff.h"

using engine::Sprite;

namespace {
constexpr float kPollEvery = 0.2f;
constexpr float kPastedSize = 0.28f;
}  // namespace

// Box 1. The overlay clears isPopup when it removes itself.
void Phase5_SchoolMemoryBook::openPuzzle() {
    isPopup = true;
    engine::Layer* overlay = nullptr;
    switch (engine::random::uniformInt(1, 4)) {
        case 1: overlay = Phase2_CountNumber::create(); break;
        case 2: overlay = Phase2_FindShadow::create(); break;
        case 3: overlay = Phase2_Jigsaw::create(); break;
        default: overlay = Phase2_SpotTheDiff::create(); break;
    }
    if (!overlay) {
        isPopup = false;
        return;
    }
    addChild(overlay, 100);
    lastPuzzle_ = overlay->className();
    ++puzzlesOpened_;
}

// Box 2. The pad claims isPopup while it is up (the settings gear lies under its back button).
void Phase5_SchoolMemoryBook::openDrawingPad() {
    Phase5_DrawingView* pad = Phase5_DrawingView::create();
    if (!pad) return;
    hiddenUnderPad_.clear();
    for (const auto& child : getChildren()) {
        if (!child->isVisible()) continue;
        child->setVisible(false);
        hiddenUnderPad_.push_back(child);
    }
    addChild(pad, 20);
    pad_ = pad;
    isPhase5DrawingViewOpen = true;
    for (int d = 1; d <= kTiles; ++d)
        tiles_[size_t(d)]->runAction(engine::Sequence::create({engine::DelayTime::create(0.2f), engine::Hide::create()}));
    schedule(&Phase5_SchoolMemoryBook::checkIsDrawingDone, kPollEvery);
}

void Phase5_SchoolMemoryBook::showPageUnderPad() {
    for (const auto& node : hiddenUnderPad_) node->setVisible(true);
    hiddenUnderPad_.clear();
}

// The pad clears the flag as it goes, once "P5Photo.png" is written (or could not be): its path
// says which.
void Phase5_SchoolMemoryBook::checkIsDrawingDone(float) {
    if (isPhase5DrawingViewOpen) return;
    unschedule(&Phase5_SchoolMemoryBook::checkIsDrawingDone);
    showPageUnderPad();
    const std::string path = pad_ ? pad_->framedPhotoPath() : std::string();
    pad_ = {};
    auto showTilesUnlessDrawn = [this] {
        if (pastedDrawing_->sprite()) return;
        for (int d = 1; d <= kTiles; ++d) tiles_[size_t(d)]->setVisible(true);
    };
    if (path.empty()) {
        showTilesUnlessDrawn();
        return;
    }
    for (int d = 1; d <= kTiles; ++d) tiles_[size_t(d)]->setVisible(false);
    pastedDrawing_->read(path, [this, showTilesUnlessDrawn](Sprite* fresh) {
        if (!fresh) {
            showTilesUnlessDrawn();
            return;
        }
        fresh->runAction(engine::EaseBackOut::create(
            engine::ScaleTo::create(0.3f, kPastedSize * horizontalFactor, kPastedSize * verticalFactor)));
    });
}
