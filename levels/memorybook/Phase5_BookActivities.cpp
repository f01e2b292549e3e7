// The memory book's boxes 1 and 2: a puzzle overlay drawn at random, and the drawing pad.
#include "app/GameState.h"
#include "engine/core/random.h"
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"
#include "levels/puzzleroom/Phase2_CountNumber.h"
#include "levels/puzzleroom/Phase2_FindShadow.h"
#include "levels/puzzleroom/Phase2_Jigsaw.h"
#include "levels/puzzleroom/Phase2_SpotTheDiff.h"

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

void Phase5_SchoolMemoryBook::openDrawingPad() {}

void Phase5_SchoolMemoryBook::checkIsDrawingDone(float) {}
