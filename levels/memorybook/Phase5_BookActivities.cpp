// The memory book's boxes 1 and 2: the puzzle overlay and the drawing pad.
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"

void Phase5_SchoolMemoryBook::openPuzzle() {}

void Phase5_SchoolMemoryBook::openDrawingPad() {}

void Phase5_SchoolMemoryBook::checkIsDrawingDone(float) {}
