// Box 1: each of the four puzzle overlays opens over the book as drawn, keeps the book and the
// settings panel still while it is up, and hands back when it closes.
#include "engine/core/random.h"
#include "levels/puzzleroom/PuzzleOverlay.h"
#include "memorybook_fixture.h"
#include "shell/setting_penal.h"

namespace memorybook_test {
namespace {

// Seeds the shared random engine so that its next draw from 1..4 gives `k`.
void seedNextPuzzle(int k) {
    for (uint32_t s = 1;; ++s) {
        engine::random::seed(s);
        if (engine::random::uniformInt(1, 4) == k) return engine::random::seed(s);
    }
}

PuzzleOverlay* openOverlay(const Book& book) {
    for (const auto& child : book.getChildren())
        if (auto* puzzle = dynamic_cast<PuzzleOverlay*>(child.get()); puzzle && puzzle->getParent()) return puzzle;
    return nullptr;
}

TEST_F(MemoryBookTest, Box1OpensTheDrawnPuzzleAndTakesItsHandBack) {
    const char* classes[] = {"", "Phase2_CountNumber", "Phase2_FindShadow", "Phase2_Jigsaw", "Phase2_SpotTheDiff"};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(classes[k]);
        TearDown();
        SetUp();
        startAfterIntro();
        seedNextPuzzle(k);
        tap(kBoxAt[1]);
        PuzzleOverlay* puzzle = openOverlay(*book);
        ASSERT_TRUE(puzzle);
        const engine::RefPtr<PuzzleOverlay> kept = puzzle;
        EXPECT_STREQ(puzzle->className().c_str(), classes[k]);
        EXPECT_EQ(book->lastPuzzle(), classes[k]);
        EXPECT_EQ(puzzle->getLocalZOrder(), 100);
        EXPECT_TRUE(isPopup);
        const int categories[] = {0, whichCountNoCategory, 0, whichJigsawCategory, whichSpotDiffCategory};
        if (k != 2) EXPECT_NE(categories[k], 0) << "the puzzle drew no category";
        seconds(0.6f);

        // While it is up, the boxes under it do nothing.
        tap(kBoxAt[3]);
        tap(kBoxAt[1]);
        seconds(0.6f);
        EXPECT_EQ(book->timeTablePage()->getScale(), 0);
        EXPECT_EQ(book->progress().puzzlesOpened, 1);

        // Solved, or closed with its close button (which lies on the settings gear: the gear
        // stays still), it shrinks away and the book answers again.
        if (k % 2) {
            puzzle->viewComplete();
        } else {
            tap(kGearAt);
            EXPECT_EQ(played("buttons.mp3"), 1);
        }
        seconds(0.65f);
        EXPECT_FALSE(book->settingsPanel()->isOpen());
        EXPECT_EQ(openOverlay(*book), nullptr);
        EXPECT_FALSE(isPopup);
        tap(kBoxAt[3]);
        seconds(0.6f);
        EXPECT_EQ(book->timeTablePage()->getScale(), 1);
    }
}

// The back key with a puzzle up leaves the book for the map.
TEST_F(MemoryBookTest, TheBackKeyWithAPuzzleUpLeavesForTheMap) {
    startAfterIntro();
    seedNextPuzzle(3);
    tap(kBoxAt[1]);
    seconds(0.6f);
    ASSERT_TRUE(openOverlay(*book));
    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    seconds(2.0f);
    EXPECT_EQ(runningScene(), "LevelScreen");
}

}  // namespace
}  // namespace memorybook_test
