// The time-table page: the deal, the pieces dragged back into their cells, the closing after
// the sixth, and the edge cases of dragging and reopening.
#include <set>
#include <vector>

#include "engine/core/random.h"
#include "memorybook_fixture.h"

namespace memorybook_test {
namespace {

const std::vector<int> kVariant1{1, 3, 8, 12, 14, 16};
const std::vector<int> kVariant2{11, 13, 2, 9, 21, 7};

std::vector<int> blanks(const Book& book) {
    std::vector<int> cells;
    for (int k = 1; k <= Book::kPieces; ++k) cells.push_back(book.blankCell(k));
    return cells;
}

// Each deal is one of the two variants: six cells go pale and their pictures sit on them, then
// fly to the palette 1 s later in 0.5 s. Over a few seeds both variants come up.
TEST_F(MemoryBookTest, DealBlanksSixCellsAndSendsTheirPicturesToThePalette) {
    std::set<std::vector<int>> seen;
    for (uint32_t seed = 1; seed <= 12 && seen.size() < 2; ++seed) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        startAfterIntro();
        engine::random::seed(seed);
        down(kBoxAt[3]);
        const double opened = director().getTotalTime();
        up(kBoxAt[3]);
        until(float(opened) + 0.48f);
        EXPECT_EQ(book->blankCell(1), 0) << "dealt before the page has grown";
        until(float(opened) + 0.52f);
        EXPECT_EQ(book->timeTablePage()->getScale(), 1);
        const std::vector<int> cells = blanks(*book);
        ASSERT_TRUE(cells == kVariant1 || cells == kVariant2);
        seen.insert(cells);
        for (int k = 1; k <= Book::kPieces; ++k) {
            const int i = cells[size_t(k) - 1];
            EXPECT_EQ(book->cell(i)->getOpacity(), 150);
            EXPECT_EQ(book->cell(i)->getTag(), i);
            EXPECT_EQ(book->piece(k)->getTag(), i);
            EXPECT_EQ(book->piece(k)->getPicture()->fileName(), book->cell(i)->getPicture()->fileName());
            EXPECT_EQ(at(book->piece(k)), at(book->cell(i)));
        }
        for (int i = 1; i <= Book::kCells; ++i)
            if (std::find(cells.begin(), cells.end(), i) == cells.end()) EXPECT_EQ(book->cell(i)->getOpacity(), 255) << i;
        until(float(opened) + 1.02f);
        EXPECT_EQ(played("Arrange the subjects in the time table.mp3"), 1);
        EXPECT_EQ(at(book->piece(1)), at(book->cell(cells[0])));  // still waiting
        until(float(opened) + 2.02f);
        for (int k = 1; k <= Book::kPieces; ++k) EXPECT_EQ(at(book->piece(k)), book->pieceHome(k));
    }
    EXPECT_EQ(seen.size(), 2u) << "one variant never came up";
}

TEST_F(MemoryBookTest, SolvingPutsEachPieceInItsCellAndClosesThePageAndReopeningDealsAnew) {
    startAfterIntro();
    openTimeTable();
    const std::vector<int> first = blanks(*book);
    for (int k = 1; k <= Book::kPieces; ++k) {
        SCOPED_TRACE(k);
        placePiece(k);
        EXPECT_EQ(book->progress().piecesPlaced, k);
        EXPECT_EQ(book->progress().selectedPiece, 0);
        EXPECT_EQ(book->piece(k)->getScaleX(), 0);
        EXPECT_EQ(at(book->piece(k)), at(book->cell(first[size_t(k) - 1])));
        EXPECT_EQ(book->cell(first[size_t(k) - 1])->getOpacity(), 255);
        EXPECT_EQ(book->cell(first[size_t(k) - 1])->getTag(), 0);
    }
    EXPECT_EQ(played("put sound.mp3"), 6);
    EXPECT_EQ(played("pop_up_close.mp3"), 1);
    seconds(0.5f);
    EXPECT_EQ(book->timeTablePage()->getScale(), 0);

    // The book answers again; the next opening deals with every cell restored.
    openTimeTable();
    EXPECT_EQ(book->progress().piecesPlaced, 0);
    const std::vector<int> second = blanks(*book);
    for (int i = 1; i <= Book::kCells; ++i) {
        const bool blank = std::find(second.begin(), second.end(), i) != second.end();
        EXPECT_EQ(book->cell(i)->getOpacity(), blank ? 150 : 255) << i;
    }
    for (int k = 1; k <= Book::kPieces; ++k) EXPECT_EQ(book->piece(k)->getScaleX(), 1);
    solveTimeTable();
    EXPECT_EQ(played("pop_up_close.mp3"), 2);
}

// A piece only fits its own blank cell; dropped elsewhere it flies home, and stays selected.
TEST_F(MemoryBookTest, DraggingEdgeCases) {
    startAfterIntro();
    openTimeTable();
    const std::vector<int> cells = blanks(*book);
    // A non-blank cell showing the same picture as piece 1's cell: filled, so it refuses it.
    int twin = 0;
    for (int i = 1; i <= Book::kCells && !twin; ++i)
        if (i != cells[0] && Book::periodOfCell(i) == Book::periodOfCell(cells[0]) &&
            book->cell(i)->getOpacity() == 255)
            twin = i;
    ASSERT_NE(twin, 0);
    struct Drop {
        const char* what;
        Vec2 to;
    } drops[] = {
        {"another piece's blank cell", at(book->cell(cells[1]))},
        {"a filled cell with the same picture", at(book->cell(twin))},
        {"empty page", {600, 150}},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.what);
        // Straight there in one move, so that no cell on the way is met.
        down(book->pieceHome(1));
        move(d.to);
        up(d.to);
        EXPECT_EQ(book->progress().piecesPlaced, 0);
        EXPECT_EQ(book->cell(cells[1])->getOpacity(), 150);
        seconds(0.32f);
        EXPECT_EQ(at(book->piece(1)), book->pieceHome(1)) << "it did not fly home";
        EXPECT_EQ(book->progress().selectedPiece, 1);
    }
    EXPECT_EQ(played("buttons.mp3"), 3);
    EXPECT_EQ(played("put sound.mp3"), 0);

    // Still selected: a drag that starts on empty page space carries piece 1 home to its cell.
    drag({600, 150}, at(book->cell(cells[0])), 6);
    EXPECT_EQ(book->progress().piecesPlaced, 1);
    EXPECT_EQ(book->piece(1)->getScaleX(), 0);
    EXPECT_EQ(played("buttons.mp3"), 3);
    // Nothing is selected now: a drag from empty space moves no piece.
    drag({600, 150}, at(book->cell(cells[1])), 6);
    EXPECT_EQ(book->progress().piecesPlaced, 1);
    EXPECT_EQ(at(book->piece(2)), book->pieceHome(2));
    // While the page is open, the boxes under it do nothing.
    tap(kBoxAt[4]);
    seconds(0.6f);
    EXPECT_EQ(book->photoPage()->getScale(), 0);
}

TEST_F(MemoryBookTest, TouchingBox3AgainWhileThePageGrowsDealsAgain) {
    startAfterIntro();
    tap(kBoxAt[3]);
    seconds(0.3f);
    const float growing = book->timeTablePage()->getScale();
    EXPECT_GT(growing, 0);
    EXPECT_NE(growing, 1);
    down(kBoxAt[3]);
    const double again = director().getTotalTime();
    up(kBoxAt[3]);
    until(float(again) + 0.45f);
    EXPECT_EQ(book->blankCell(1), 0) << "the first deal was not put off";
    EXPECT_NE(book->timeTablePage()->getScale(), 1) << "the opening did not start over";
    until(float(again) + 0.52f);
    EXPECT_EQ(book->timeTablePage()->getScale(), 1);
    EXPECT_NE(book->blankCell(1), 0);
    until(float(again) + 1.5f);
    EXPECT_EQ(played("general_click.mp3"), 2);
    EXPECT_EQ(played("Arrange the subjects in the time table.mp3"), 1);
    // One page at a time: a box touched while the other page is on its way in does nothing.
    for (int first : {3, 4}) {
        SCOPED_TRACE(first);
        TearDown();
        SetUp();
        startAfterIntro();
        tap(kBoxAt[first]);
        tap(kBoxAt[7 - first]);
        seconds(0.6f);
        EXPECT_EQ(book->timeTablePage()->getScale(), first == 3 ? 1 : 0);
        EXPECT_EQ(book->photoPage()->getScale(), first == 4 ? 1 : 0);
    }
}

}  // namespace
}  // namespace memorybook_test
